// The backup and restore commands on a data folder of generated in/out
// records (100,000, or as many as KX_BENCH_RECORDS says, e.g. 1000000; 2,000
// in the smoke pass), held as the program holds them from its start:
// what the user waits for, against gzip over the same files, in turns:
//   backup_command/gzip  between confirming "数据备份" and the message that
//                        the backup is done, the command itself with its
//                        busy window: the committed database read, the
//                        archive written under a temporary name and renamed
//                        into place, and the packing of the database that
//                        the command runs while it writes the archive, until
//                        the packed copy is in place, over gzip -1 -c of the
//                        data folder's files into one file;
//   backup/gzip          the archive alone, for comparison;
//   restore/gunzip       between confirming "数据恢复" and the message that
//                        the restore is done: the archive read through
//                        once, then restored beside the data folder's
//                        files, the staged database proved (its check and
//                        its tables) and put in place, over gzip -d -c of
//                        the gzip file into one file.
// Beside the times: the backup command's own peak memory (above what the
// process held when it began) against the size of the database file, and
// for each command the longest time the program handled no event and the
// longest time its busy window showed the same picture.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "bench/eventgaps.h"
#include "core/appstate.h"
#include "core/booksholding.h"
#include "frame/admin/backup/databackup.h"
#include "frame/admin/backup/kxbackupfile.h"
#include "frame/admin/backup/kxpacktable.h"
#include "frame/dialogs/busy/kxthread.h"
#include "platform/db/database/database.h"
#include "platform/sys/configstore.h"
#include "platform/ui/messagedialog.h"
#include "tools/moneygen/moneygenerator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Setup {
    kx::bench::TBenchDataFolder data;
    kx::db::TDatabase database;
    kx::TKXThread thread;
    kx::TDataBackup backup{&database, &thread};

    Setup() {
        kx::tools::TMoneyGenOptions options;
        options.Records = qEnvironmentVariableIntValue("KX_BENCH_RECORDS");
        if (options.Records <= 0)
            options.Records = kx::bench::Sized(100000, 2000);
        const QString error = kx::tools::GenerateMoneyRecords(data.File(), options);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        std::printf("%d records\n", options.Records);
        // The whole-file work of backup and restore runs only under the
        // books' hold, which the program takes at its start.
        if (const QString held = kx::HoldBooks(data.Folder()); !held.isEmpty())
            throw std::runtime_error(held.toStdString());
        kx::AppDataFolder = data.Folder();
        kx::AppProgramFolder = data.Path(QStringLiteral("program"));
        kx::AppCompanyName = QStringLiteral("公司");
        backup.Now = [] { return QDateTime(QDate(2015, 3, 7), QTime(14, 5)); };
        backup.ChooseRestoreFile = [this] { return Archive(); };
        database.SetAliasName(QStringLiteral("RUReravezLink"));
        database.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        QDir().mkpath(Out());
        QDir().mkpath(kx::AppProgramFolder);
        kx::sys::WriteSettingsValue(QStringLiteral("RUReravezData"), Out() + u'/');
        backup.KXBackupFile->OnError = [](QObject*, int code, const QString& text) {
            std::fprintf(stderr, "archive error %d: %s\n", code, text.toUtf8().constData());
        };
    }
    QString Out() const { return data.Path(QStringLiteral("out")); }
    QString Archive() const {
        return Out() + QStringLiteral("/公司dadudez2015-03-07 14.05备份文件");
    }
};

Setup* setup = nullptr;
kx::bench::Turns backupTurns(kx::bench::Clock::Wall);
kx::bench::Turns commandTurns(kx::bench::Clock::Wall);
kx::bench::Turns restoreTurns(kx::bench::Clock::Wall);

void Check(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "%s failed\n", what);
    std::abort();
}

void Backup() {
    Check(setup->backup.WriteArchive(setup->data.Folder() + u'/', setup->Archive()), "the archive");
}

void Gzip() {
    const QString command = QStringLiteral("gzip -1 -c '%1'/* > '%2'")
                                .arg(setup->data.Folder(), setup->Out() + "/all.gz");
    Check(std::system(QFile::encodeName(command).constData()) == 0, "gzip");
}

void BM_BackupAgainstGzip(benchmark::State& state) {
    kx::bench::RunTurns(state, backupTurns, Gzip, Backup);
}

BENCHMARK(BM_BackupAgainstGzip)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5))
    ->Unit(benchmark::kMillisecond);

// A figure of /proc/self/status, in bytes.
qint64 StatusBytes(const char* name) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(name) + ':';
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size())) * 1024;
    }
    return 0;
}

// What a run takes above what the process held when it began: the peak
// of the resident memory is set back to the memory resident now, and read
// after the run.
class OwnPeakMemory {
public:
    OwnPeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = StatusBytes("VmRSS");
    }
    qint64 Bytes() const { return StatusBytes("VmHWM") - base_; }

private:
    qint64 base_ = 0;
};

qint64 commandPeak = 0;
kx::bench::TEventGaps backupGaps;
kx::bench::TEventGaps restoreGaps;

// The command as the user meets it: the stored backup folder is confirmed,
// and no folder of attached documents is there to ask about.
void BackupCommand() {
    const OwnPeakMemory peak;
    backupGaps.Start();
    Check(setup->backup.BackupData(), "数据备份");
    backupGaps.Stop();
    commandPeak = std::max(commandPeak, peak.Bytes());
}

void BM_BackupCommandAgainstGzip(benchmark::State& state) {
    kx::bench::RunTurns(state, commandTurns, Gzip, BackupCommand);
}

BENCHMARK(BM_BackupCommandAgainstGzip)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5))
    ->Unit(benchmark::kMillisecond);

// The command as the user meets it: the file dialog gives the archive and
// every question is answered yes.
void Restore() {
    restoreGaps.Start();
    Check(setup->backup.RestoreData(), "数据恢复");
    restoreGaps.Stop();
}

void Gunzip() {
    const QString command = QStringLiteral("gzip -d -c '%1' > '%2'")
                                .arg(setup->Out() + "/all.gz", setup->Out() + "/all.out");
    Check(std::system(QFile::encodeName(command).constData()) == 0, "gzip -d");
}

void BM_RestoreCommandAgainstGunzip(benchmark::State& state) {
    if (!QFileInfo::exists(setup->Archive()) || !QFileInfo::exists(setup->Out() + "/all.gz")) {
        Backup();
        Gzip();
    }
    kx::bench::RunTurns(state, restoreTurns, Gunzip, Restore);
}

BENCHMARK(BM_RestoreCommandAgainstGunzip)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The restore shows its busy window.
    QApplication app(argc, argv);
    Setup data;
    setup = &data;
    kx::ui::SetMessageSink([](const kx::ui::MessageRequest&) { return true; });
    const qint64 databaseBytes = QFileInfo(data.data.File()).size();
    kx::bench::RunBenchmarks(argc, argv);
    if (commandPeak > 0) {
        std::printf("backup command's own peak memory %.1f MiB, database file %.1f MiB\n",
                    commandPeak / 1048576.0, databaseBytes / 1048576.0);
        kx::bench::PrintRatio("backup_peak_memory/database_file",
                              double(commandPeak) / double(databaseBytes));
    }
    if (commandTurns.SubjectSeconds() && commandTurns.AnchorSeconds())
        std::printf("data folder %.1f MB: backup command %.3f s, gzip -1 %.3f s\n",
                    QFileInfo(data.data.File()).size() / 1048576.0, *commandTurns.SubjectSeconds(),
                    *commandTurns.AnchorSeconds());
    kx::bench::PrintRatio("backup_command/gzip", commandTurns.Ratio());
    kx::bench::PrintRatio("backup/gzip", backupTurns.Ratio());
    if (restoreTurns.SubjectSeconds() && restoreTurns.AnchorSeconds())
        std::printf("restore command %.3f s, gzip -d %.3f s\n", *restoreTurns.SubjectSeconds(),
                    *restoreTurns.AnchorSeconds());
    kx::bench::PrintRatio("restore/gunzip", restoreTurns.Ratio());
    if (commandTurns.SubjectSeconds())
        kx::bench::PrintGaps("backup_command", backupGaps);
    if (restoreTurns.SubjectSeconds())
        kx::bench::PrintGaps("restore_command", restoreGaps);
    return 0;
}
