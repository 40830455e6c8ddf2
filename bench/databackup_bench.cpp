// The backup command on a data folder of 100,000 in/out records: what the
// user waits for between confirming "数据备份" and the message that the
// backup is done, against gzip -1 of the same files, in turns:
//   backup_command/gzip  the archive written under a temporary name and
//                        renamed into place, as the command writes it, and
//                        the packing of the data folder's database that the
//                        command runs while it writes the archive, until
//                        both are done, over gzip -1 -c of the data folder's
//                        files into one file;
//   backup/gzip          the archive alone, for comparison.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "frame/admin/databackup.h"
#include "frame/admin/kxbackupfile.h"
#include "frame/admin/kxpacktable.h"
#include "frame/dialogs/kxthread.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Setup {
    kx::bench::TBenchDataFolder data;
    kx::db::TDatabase database;
    kx::TKXThread thread;
    kx::TDataBackup backup{&database, &thread};

    Setup() {
        kx::bench::FillMoneyRecords(data.File());
        database.SetAliasName(QStringLiteral("RUReravezLink"));
        database.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        QDir().mkpath(Out());
        backup.KXBackupFile->OnError = [](QObject*, int code, const QString& text) {
            std::fprintf(stderr, "archive error %d: %s\n", code, text.toUtf8().constData());
        };
    }
    QString Out() const { return data.Path(QStringLiteral("out")); }
};

Setup* setup = nullptr;
kx::bench::Turns backupTurns(kx::bench::Clock::Wall);
kx::bench::Turns commandTurns(kx::bench::Clock::Wall);

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void Backup() {
    Check(setup->backup.WriteArchive(setup->data.Folder() + u'/',
                                     setup->Out() + QStringLiteral("/公司dadudez备份文件")));
}

void Gzip() {
    const QString command = QStringLiteral("gzip -1 -c '%1'/* > '%2'")
                                .arg(setup->data.Folder(), setup->Out() + "/all.gz");
    Check(std::system(QFile::encodeName(command).constData()) == 0);
}

void BM_BackupAgainstGzip(benchmark::State& state) {
    kx::bench::RunTurns(state, backupTurns, Gzip, Backup);
}

BENCHMARK(BM_BackupAgainstGzip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The command's whole wait, in the command's order: the committed database
// read, every data set of which the command has closed, the archive, during
// which the packing starts beside it, then the wait for the packing.
void BM_BackupCommandAgainstGzip(benchmark::State& state) {
    kx::TKXPackTable& pack = *setup->backup.KXPackTable;
    kx::bench::RunTurns(state, commandTurns, Gzip, [&] {
        pack.StartPackAll();
        Backup();
        pack.FinishPackAll();
    });
}

BENCHMARK(BM_BackupCommandAgainstGzip)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Setup data;
    setup = &data;
    kx::bench::RunBenchmarks(argc, argv);
    if (commandTurns.SubjectSeconds() && commandTurns.AnchorSeconds())
        std::printf("data folder %.1f MB: backup command %.3f s, gzip -1 %.3f s\n",
                    QFileInfo(data.data.File()).size() / 1048576.0, *commandTurns.SubjectSeconds(),
                    *commandTurns.AnchorSeconds());
    kx::bench::PrintRatio("backup_command/gzip", commandTurns.Ratio());
    kx::bench::PrintRatio("backup/gzip", backupTurns.Ratio());
    return 0;
}
