#include "frame/admin/backup/databackup.h"

#include "core/appstate.h"
#include "core/booksholding.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "frame/admin/backup/kxbackupfile.h"
#include "frame/admin/backup/kxpacktable.h"
#include "frame/admin/repair/datarepair.h"
#include "frame/admin/repair/repairrecord.h"
#include "frame/app/mainform.h"
#include "frame/dialogs/busy/kxthread.h"
#include "frame/dialogs/pickers/diropenform.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/db/sql/collation.h"
#include "platform/sys/configstore.h"
#include "platform/sys/exception.h"
#include "tests/core/programfixture.h"
#include "tests/frame/app/stubwindows.h"
#include "tests/support/damagedpage.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/folderbytes.h"
#include "tests/support/modal.h"
#include "tests/support/otherwriter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace {

const QString kFolderValue = QStringLiteral("RUReravezData");
const QDateTime kBackupTime(QDate(2015, 3, 7), QTime(14, 5));
// Below the bytes a write to the data folder is probed with, above an
// archive of the fresh books.
constexpr rlim_t kArchiveRoom = 60000;

using test::FileBytes;
using test::FolderBytes;
using test::ReadFolder;
using test::ReadTree;
using test::WriteTree;

const QString kRestored = QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件");
// An archive with no folder of documents beside it that could be named.
const QString kRestoredNoDocuments =
    kRestored + QStringLiteral("\n没有找到电子文档备份文件夹,员工的电子文档和图片没有恢复");

// Answers each box by the start of its text; anything else gets Yes.
class ScriptedMessages {
public:
    ScriptedMessages() {
        old_ = ui::SetMessageSink([this](const ui::MessageRequest& request) {
            texts.append(request.text);
            for (const auto& [start, answer] : answers)
                if (request.text.startsWith(start))
                    return answer;
            return true;
        });
    }
    ~ScriptedMessages() { ui::SetMessageSink(old_); }

    QStringList texts;
    QList<QPair<QString, bool>> answers;

private:
    ui::MessageSink old_;
};

// A folder's files but the books' lock, which no archive holds.
FolderBytes WithoutLock(FolderBytes files) {
    files.remove(kBooksLockName);
    return files;
}

class DataBackupTest : public ::testing::Test {
protected:
    DataBackupTest() : backup_(DM->MainDatabase, &thread_) {
        test::ResetProgramState();
        AppDataFolder = data_.Folder.Path();
        AppProgramFolder = program_.path();
        AppCompanyName = QStringLiteral("某/公司");
        QDir().mkpath(Backups());
        sys::WriteSettingsValue(kFolderValue, Backups() + "/");
        backup_.Now = [] { return kBackupTime; };
        // Rows of varied text, so that the database spans many archive
        // blocks.
        test::ExecOnFile(data_.Folder.DatabaseFile(),
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 3000) INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE "
                         "(MONEY_TEXT_FIELD1) SELECT hex(randomblob(20)) FROM n");
    }
    ~DataBackupTest() override {
        sys::DeleteSettingsValue(kFolderValue);
        test::ResetProgramState();
    }

    QString Backups() const { return program_.filePath("backups"); }
    QString Archive() const {
        return Backups() + QStringLiteral("/某_公司dadudez2015-03-07 14.05备份文件");
    }
    QString DocumentsCopy() const {
        return Backups() + QStringLiteral("/某_公司dadudez2015-03-07 14.05电子文档备份文件");
    }
    // The program runs from a fresh data folder; answers where the
    // documents beside it go.
    QString RunFrom(const test::TempDataFolder& folder) {
        AppDataFolder = folder.Path();
        HoldBooks(folder.Path());
        AppProgramFolder = QFileInfo(folder.Path()).absolutePath();
        return AppProgramFolder + "/DataFile";
    }
    QString Restoring(const QString& archive) {
        backup_.ChooseRestoreFile = [archive] { return archive; };
        return archive;
    }
    int CountRows() { return GetRows("SELECT COUNT(*) FROM KX_MONEY_TEXT_FIELD1_TABLE"); }
    // The user presses "停止" in the busy window once its bar has moved.
    void PressStopOnceUnderway() {
        const auto handleEvents = backup_.KXBackupFile->ProcessMessages;
        backup_.KXBackupFile->ProcessMessages = [this, handleEvents] {
            TThreadForm* window = thread_.Window();
            if (window && window->ProgressBar(1)->value() > 0 && !window->StopPressed()) {
                EXPECT_EQ(QApplication::activeModalWidget(), window);
                window->findChild<QAbstractButton*>()->click();
            }
            handleEvents();
        };
    }
    int GetRows(const QString& sql);

    test::OpenDataFolder data_;
    QTemporaryDir program_;
    ScriptedMessages messages_;
    TKXThread thread_;
    TDataBackup backup_;
};

int DataBackupTest::GetRows(const QString& sql) {
    db::TQuery query;
    query.SetDatabaseName(kDatabaseName);
    query.SetParamCheck(false);
    query.SQL().SetText(sql);
    query.Open();
    return query.Fields()[0]->AsString().toInt();
}

TEST_F(DataBackupTest, BackupThenRestoreIntoAFreshFolderGivesTheSameFiles) {
    const FolderBytes before = WithoutLock(ReadFolder(AppDataFolder));
    // The busy window shows how far the archive has got.
    int shownPercent = 0;
    const auto showProgress = backup_.KXBackupFile->OnProgress;
    backup_.KXBackupFile->OnProgress = [&](QObject* sender, const QString& name, int percent,
                                           bool& continueRun) {
        showProgress(sender, name, percent, continueRun);
        if (percent < 50 || shownPercent != 0 || !thread_.Window())
            return;
        shownPercent = thread_.Window()->ProgressBar(1)->value();
        const QString gallery = qEnvironmentVariable("KX_GALLERY_DIR");
        if (!gallery.isEmpty())
            thread_.Window()->grab().save(gallery + "/BackupBusyWindow.png");
    };
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_GE(shownPercent, 50);
    EXPECT_EQ(messages_.texts, QStringList({"是否备份文件保存到:\n" + Backups() + "/ ?",
                                            "数据库成功备份到：" + Archive()}));
    // Only the archive: no temporary file is left beside it.
    EXPECT_EQ(QDir(Backups()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(Archive()).fileName()});
    EXPECT_FALSE(thread_.Active);

    // A fresh data folder takes the alias; the restore fills it.
    test::TempDataFolder fresh;
    AppDataFolder = fresh.Path();
    HoldBooks(fresh.Path());
    AppSystemUser = true;
    messages_.texts.clear();
    Restoring(Archive());
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_EQ(WithoutLock(ReadFolder(fresh.Path())), before);
    EXPECT_EQ(
        messages_.texts,
        QStringList({"如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，\n是否用文件："
                     "\"" +
                         Archive() + "\" 恢复数据库 ?",
                     kRestored + "\n没有找到电子文档备份文件夹：" + DocumentsCopy() +
                         ",员工的电子文档和图片没有恢复"}));
    // Opened again on the restored file, with the user locked out.
    EXPECT_TRUE(DM->MainDatabase->Connected());
    EXPECT_EQ(CountRows(), 3000);
    EXPECT_EQ(AppUserId, kLockedOutUser);
    EXPECT_EQ(AppUserId.size(), 12);
    EXPECT_FALSE(AppSystemUser);
}

TEST_F(DataBackupTest, PackingFollowsTheBackupAndASecondBackupInTheMinuteReplacesTheFirst) {
    test::ExecOnFile(data_.Folder.DatabaseFile(), "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE");
    const qint64 unpacked = QFileInfo(data_.Folder.DatabaseFile()).size();
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_LT(QFileInfo(data_.Folder.DatabaseFile()).size(), unpacked);
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_EQ(QDir(Backups()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// What SQLite finds in a database file: its integrity check and the rows
// of the table, or the error.
QString FileState(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    db::RegisterCollations(db);
    QStringList found;
    const auto collect = [](void* out, int, char** values, char**) {
        static_cast<QStringList*>(out)->append(QString::fromUtf8(values[0]));
        return 0;
    };
    if (sqlite3_exec(db,
                     "PRAGMA integrity_check; SELECT count(*) || ' rows, ' || "
                     "count(CASE WHEN MONEY_TEXT_FIELD1 = 'later' THEN 1 END) || ' later' "
                     "FROM KX_MONEY_TEXT_FIELD1_TABLE",
                     collect, &found, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return found.join(", ");
}

// Another program commits once the backup has read the database and while
// it packs it: the archive holds the database before that commit, whole,
// and the commit stays in the packed file.
TEST_F(DataBackupTest, ACommitDuringTheBackupStaysAndTheArchiveHoldsTheStateBeforeIt) {
    const QString file = data_.Folder.DatabaseFile();
    // The committed file held in memory, and copied into the temporary
    // folder.
    for (const qint64 mostHeld : {qint64(1) << 30, qint64(0)}) {
        SCOPED_TRACE(mostHeld);
        backup_.KXPackTable->MostHeldInMemory = mostHeld;
        test::ExecOnFile(file, "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE; WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT "
                               "INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) SELECT "
                               "hex(randomblob(20)) FROM n; DELETE FROM "
                               "KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid % 3 = 0");
        const qint64 unpacked = QFileInfo(file).size();
        backup_.KXPackTable->StartPackAll();
        test::ExecOnFile(file,
                         "PRAGMA busy_timeout = 10000; INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE "
                         "(MONEY_TEXT_FIELD1) VALUES ('later')");
        ASSERT_TRUE(backup_.WriteArchive(AppDataFolder + "/", Archive()));
        backup_.KXPackTable->FinishPackAll();
        EXPECT_EQ(FileState(file), "ok, 2001 rows, 1 later");
        EXPECT_LT(QFileInfo(file).size(), unpacked);

        QTemporaryDir restored;
        TKXBackupFile reader;
        ASSERT_TRUE(reader.Restore(Archive(), restored.path()));
        EXPECT_EQ(FileState(restored.filePath("RUReravezDataBase.sqlite")),
                  "ok, 2000 rows, 0 later");
    }
}

// A backup packs the books into a new file, a restore puts one in their
// place: a program reading the old one would go on with it.
TEST_F(DataBackupTest, BackupAndRestoreAreRefusedWhileAnotherProgramReadsTheBooks) {
    ASSERT_TRUE(backup_.BackupData());
    Restoring(Archive());
    const FolderBytes before = ReadFolder(AppDataFolder);
    test::TOtherWriter reader(data_.Folder.DatabaseFile());
    ASSERT_TRUE(reader.Hold(test::TOtherWriter::THold::Read));
    const struct {
        const char* failed;
        std::function<bool()> run;
    } commands[] = {{"数据备份失败", [this] { return backup_.BackupData(); }},
                    {"备份的数据库文件恢复失败", [this] { return backup_.RestoreData(); }}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.failed);
        messages_.texts.clear();
        EXPECT_FALSE(command.run());
        EXPECT_EQ(messages_.texts,
                  QStringList{QString::fromUtf8(command.failed) + "\n" +
                              BooksInUseText(data_.Folder.DatabaseFile()).replace("\r\n", "\n")});
        EXPECT_EQ(ReadFolder(AppDataFolder), before);
    }
    EXPECT_EQ(QDir(Backups()).entryList(QDir::Files), QStringList{QFileInfo(Archive()).fileName()});
}

TEST_F(DataBackupTest, AStoredDataFolderSendsTheArchiveToTheProgramFolder) {
    sys::WriteSettingsValue(kFolderValue, AppDataFolder + "/");
    const FolderBytes before = ReadFolder(AppDataFolder);
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_TRUE(QFileInfo::exists(AppProgramFolder + "/某_公司dadudez2015-03-07 14.05备份文件"));
    EXPECT_EQ(ReadFolder(AppDataFolder).keys(), before.keys());
}

TEST_F(DataBackupTest, AttachedDocumentsAreCopiedOnlyWhenTheUserSaysSo) {
    ASSERT_TRUE(QDir().mkpath(AppProgramFolder + "/DataFile"));
    QFile document(AppProgramFolder + "/DataFile/合同.txt");
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("signed");
    document.close();
    const QString copy = Backups() + "/某_公司dadudez2015-03-07 14.05电子文档备份文件";

    messages_.answers = {{"是否备份电子文件", false}};
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_EQ(messages_.texts.last(), "数据库成功备份到：" + Archive());
    EXPECT_FALSE(QFileInfo::exists(copy));

    messages_.answers.clear();
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_TRUE(QFileInfo::exists(copy + "/合同.txt"));
    EXPECT_EQ(messages_.texts.last(), "数据库成功备份到：" + Archive());

    // The copy of this minute exists already: the user is told to copy by
    // hand.
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_TRUE(
        messages_.texts.last().endsWith("出纳记账电子文档需要手工备份,如果要备份电子文档请将"
                                        "软件安装目录下的DataFile目录下的文件复制到其他地方"
                                        "保存起来"))
        << messages_.texts.last().toStdString();
}

// The rows of attached documents and pictures come back with the books;
// their stored copies come from the folder the backup wrote beside the
// archive, into the folder beside the restored data folder.
TEST_F(DataBackupTest, TheDocumentsBesideTheArchiveComeBackOnYesByteForByte) {
    QByteArray picture(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) >> 3);
    const FolderBytes documents = {
        {"F150307140001", QByteArray("signed\0contract", 15)},
        {"G150307140002", picture},
        {"扫描/说明.txt", "kept by hand"},
    };
    WriteTree(AppProgramFolder + "/DataFile", documents);
    test::ExecOnFile(data_.Folder.DatabaseFile(),
                     "INSERT INTO KX_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, "
                     "FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('E1', 'F150307140001', '合同.pdf');"
                     "INSERT INTO KX_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, "
                     "PICTURE_RECORD_ID, PICTURE_TITLE_NAME) VALUES ('E1', 'G150307140002', "
                     "'照片.jpg')");
    ASSERT_TRUE(backup_.BackupData());
    ASSERT_EQ(ReadTree(DocumentsCopy()), documents);

    // A fresh data folder, with no documents beside it.
    AppSystemUser = true;
    Restoring(Archive());
    test::TempDataFolder fresh;
    const QString target = RunFrom(fresh);
    messages_.texts.clear();
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.mid(1),
              QStringList({"是否用文件夹：\"" + DocumentsCopy() + "\"\n恢复电子文档到：\"" +
                               target + "\" ?",
                           kRestored + "\n电子文档已成功恢复到：" + target}));
    EXPECT_EQ(ReadTree(target), documents) << "byte for byte, and no staged file left";
    EXPECT_EQ(GetRows("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE WHERE FILE_RECORD_ID "
                      "= 'F150307140001'"),
              1);
    EXPECT_EQ(GetRows("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE WHERE "
                      "PICTURE_RECORD_ID = 'G150307140002'"),
              1);
    EXPECT_FALSE(thread_.Active);

    // Declined: nothing is written there, and the user learns how to copy
    // them by hand.
    test::TempDataFolder declined;
    const QString untouched = RunFrom(declined);
    messages_.answers = {{"是否用文件夹", false}};
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.last(), kRestored + "\n电子文档没有恢复,如果要恢复电子文档请将" +
                                          DocumentsCopy() + "目录下的文件复制到" + untouched +
                                          "目录下");
    EXPECT_FALSE(QFileInfo::exists(untouched));
}

// Restored over the books in use: what is there byte for byte stays as it
// is, what differs is kept under a name nothing has, and what the backup
// does not hold stays.
TEST_F(DataBackupTest, DocumentsThereThatDifferFromTheBackupAreKeptUnderAnotherName) {
    const QString documents = AppProgramFolder + "/DataFile";
    WriteTree(documents, {{"F1", "same"}, {"F2", "as backed up"}});
    ASSERT_TRUE(backup_.BackupData());
    WriteTree(documents, {{"F2", "changed since"},
                          {"F2.恢复前", "kept by an earlier restore"},
                          {"F3", "added since"}});
    const QDateTime longAgo(QDate(2015, 3, 7), QTime(14, 0));
    {
        QFile same(documents + "/F1");
        ASSERT_TRUE(same.open(QIODevice::ReadWrite));
        ASSERT_TRUE(same.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    AppSystemUser = true;
    Restoring(Archive());
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.last(), kRestored + "\n电子文档已成功恢复到：" + documents +
                                          "\n原有的与备份不同的文件已改名保留：F2.恢复前(2)");
    EXPECT_EQ(ReadTree(documents), FolderBytes({{"F1", "same"},
                                                {"F2", "as backed up"},
                                                {"F2.恢复前", "kept by an earlier restore"},
                                                {"F2.恢复前(2)", "changed since"},
                                                {"F3", "added since"}}));
    EXPECT_EQ(QFileInfo(documents + "/F1").lastModified(), longAgo) << "not written again";
}

// The books are restored all the same; the message names the folder that
// took no documents and why, and how to bring them back by hand.
TEST_F(DataBackupTest, ADocumentsCopyThatFailsSaysWhereAndWhy) {
    WriteTree(AppProgramFolder + "/DataFile", {{"F1", "document"}});
    ASSERT_TRUE(backup_.BackupData());
    AppSystemUser = true;
    Restoring(Archive());
    test::TempDataFolder fresh;
    const QString target = RunFrom(fresh);
    QFile inTheWay(target);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.write("a file, not a folder");
    inTheWay.close();
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.last(),
              kRestored + "\n电子文档恢复失败：不能在文件夹“" + target +
                  "”中保存文件：路径上有一个同名的文件，不是文件夹\n如果要恢复电子文档请将" +
                  DocumentsCopy() + "目录下的文件复制到" + target + "目录下");
    EXPECT_EQ(ReadTree(AppProgramFolder).value("DataFile"), "a file, not a folder");
    EXPECT_EQ(CountRows(), 3000);
    EXPECT_FALSE(thread_.Active);
}

TEST_F(DataBackupTest, TheAutomaticBackupUsesTheStoredFolderWithoutAsking) {
    messages_.answers = {{"是否备份数据", false}};
    backup_.AutoBackupAtShow();
    EXPECT_EQ(messages_.texts, QStringList{"是否备份数据 ?"});
    EXPECT_TRUE(QDir(Backups()).isEmpty());

    ASSERT_TRUE(QDir().mkpath(AppProgramFolder + "/DataFile"));
    ASSERT_TRUE(QDir().mkpath(Backups() + "/某_公司dadudez2015-03-07 14.05电子文档备份文件"));
    messages_.answers.clear();
    messages_.texts.clear();
    backup_.AutoBackupAtShow();
    EXPECT_EQ(messages_.texts,
              QStringList({"是否备份数据 ?", "是否备份电子文件 ?",
                           "数据库成功备份到：" + Archive() +
                               "\ndadudez电子文档需要手工备份,如果要备份电子文档请将软件安装目录"
                               "下的DataFile目录下的文件复制到其他地方保存起来"}));
    EXPECT_TRUE(QFileInfo::exists(Archive()));
}

TEST_F(DataBackupTest, BackupThatCannotWriteLeavesNothingBehind) {
    // An archive of this minute from before must survive a failed backup.
    QFile older(Archive());
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older archive");
    older.close();
    const FolderBytes data = ReadFolder(AppDataFolder);
    {
        const test::FileSizeLimit fullDisk(16384);
        EXPECT_FALSE(backup_.BackupData());
    }
    EXPECT_EQ(messages_.texts.mid(1),
              QStringList{"数据备份失败：不能在文件夹“" + QDir::cleanPath(Backups()) +
                          "”中保存文件：文件超出了允许的大小"});
    EXPECT_EQ(ReadFolder(Backups()),
              FolderBytes({{QFileInfo(Archive()).fileName(), QByteArray("older archive")}}));
    EXPECT_EQ(ReadFolder(AppDataFolder), data);
    EXPECT_FALSE(thread_.Active);
}

// The archive fails after the packing beside it had all the time it needs:
// the database file is still the one from before, byte for byte.
TEST_F(DataBackupTest, ABackupWhoseArchiveFailsLeavesTheDatabaseAsItWas) {
    test::ExecOnFile(data_.Folder.DatabaseFile(),
                     "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid % 2 = 0");
    const FolderBytes data = ReadFolder(AppDataFolder);
    const auto showProgress = backup_.KXBackupFile->OnProgress;
    backup_.KXBackupFile->OnProgress = [&](QObject* sender, const QString& name, int percent,
                                           bool& continueRun) {
        showProgress(sender, name, percent, continueRun);
        if (percent >= 50) {
            backup_.KXPackTable->AwaitPackedCopy();
            continueRun = false;
        }
    };
    EXPECT_FALSE(backup_.BackupData());
    EXPECT_EQ(messages_.texts.last(), "数据备份失败");
    EXPECT_EQ(ReadFolder(AppDataFolder), data);
    EXPECT_TRUE(QDir(Backups()).isEmpty());
}

// With the database's copy in memory, and in the temporary folder, where
// the archive reads it while it is still being made: no copy stays.
TEST_F(DataBackupTest, StopInTheBusyWindowEndsTheBackupWithNoArchiveAndTheDatabaseAsItWas) {
    test::ExecOnFile(data_.Folder.DatabaseFile(),
                     "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid % 2 = 0");
    const FolderBytes data = ReadFolder(AppDataFolder);
    PressStopOnceUnderway();
    for (const qint64 mostHeld : {qint64(1) << 30, qint64(0)}) {
        SCOPED_TRACE(mostHeld);
        backup_.KXPackTable->MostHeldInMemory = mostHeld;
        EXPECT_FALSE(backup_.BackupData());
        EXPECT_EQ(messages_.texts.last(), "数据备份已停止,没有生成备份文件");
        EXPECT_EQ(ReadFolder(AppDataFolder), data);
        EXPECT_TRUE(QDir(Backups()).isEmpty());
        EXPECT_TRUE(QDir(GetTempFolder()).entryList({"kxcashier.*"}, QDir::Files).isEmpty());
        EXPECT_FALSE(thread_.Active);
    }
}

// A damaged index page: the check beside the archive finds it, whether it
// reads the copy held in memory or the file itself, so no archive is made,
// an older one of that name stays, the database is not packed, and neither
// backup says it succeeded; the user is sent to the repair, after which the
// backup is made and restores.
TEST_F(DataBackupTest, ADamagedDatabaseGetsNoArchiveAndOneAfterTheRepairRestores) {
    const QString file = data_.Folder.DatabaseFile();
    DM->MainDatabase->SetConnected(false);
    ASSERT_TRUE(test::DamageLeafPage(file, "sqlite_autoindex_KX_MONEY_TEXT_FIELD1_TABLE_1"));
    QFile older(Archive());
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older archive");
    older.close();
    const FolderBytes data = ReadFolder(AppDataFolder);
    const QString refusal = "数据备份失败\n数据库文件已损坏，完整性检查未通过：" + file +
                            "\n请先用“数据修复”修复数据库,然后重新备份数据";
    const struct {
        const char* caller;
        std::function<void()> backup;
    } cases[] = {
        {"command", [this] { EXPECT_FALSE(backup_.BackupData()); }},
        {"automatic", [this] { backup_.AutoBackupAtShow(); }},
    };
    for (const qint64 mostHeld : {qint64(1) << 30, qint64(0)}) {
        backup_.KXPackTable->MostHeldInMemory = mostHeld;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caller +
                         (" with the copy " + std::string(mostHeld ? "in memory" : "in a file")));
            messages_.texts.clear();
            c.backup();
            EXPECT_EQ(messages_.texts.last(), refusal);
            EXPECT_FALSE(messages_.texts.join('|').contains("数据库成功备份到"));
            EXPECT_EQ(ReadFolder(Backups()), FolderBytes({{QFileInfo(Archive()).fileName(),
                                                           QByteArray("older archive")}}));
            EXPECT_EQ(ReadFolder(AppDataFolder), data);
            EXPECT_FALSE(thread_.Active);
        }
    }

    TDataRepair repair(*DM->MainDatabase);
    const TRepairResult repaired = repair.RepairTables();
    ASSERT_FALSE(repaired.StoppedBy);
    EXPECT_EQ(repaired.Lines, QStringList());
    ASSERT_TRUE(backup_.BackupData());
    EXPECT_EQ(messages_.texts.last(), "数据库成功备份到：" + Archive());
    test::TempDataFolder fresh;
    AppDataFolder = fresh.Path();
    HoldBooks(fresh.Path());
    AppSystemUser = true;
    Restoring(Archive());
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_EQ(CountRows(), 3000);
}

// The archive is written whole, but the data folder's disk takes no packed
// copy of the database: the message says why the packing failed.
TEST_F(DataBackupTest, APackingThatFindsTheDiskFullSaysSo) {
    test::ExecOnFile(data_.Folder.DatabaseFile(), "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE; VACUUM");
    const FolderBytes data = ReadFolder(AppDataFolder);
    bool written = false;
    {
        // Room for the small archive, not for the packed copy.
        const test::FileSizeLimit full(kArchiveRoom);
        written = backup_.BackupData();
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(messages_.texts.last(), "数据库成功备份到：" + Archive() +
                                          "\n但是数据库整理过程发生错误\n数据文件夹不能写入：" +
                                          AppDataFolder);
    EXPECT_EQ(ReadFolder(AppDataFolder), data) << "the database stays as it was";
    QTemporaryDir restored;
    TKXBackupFile reader;
    ASSERT_TRUE(reader.Restore(Archive(), restored.path()));
    EXPECT_EQ(ReadFolder(restored.path()), WithoutLock(data)) << "the archive is whole";
}

// What a repair recorded of the books goes with the books a restore
// replaces: the next start has nothing of it to tell.
TEST_F(DataBackupTest, ARestoreTakesAwayTheRepairsRecordOfTheBooksItReplaces) {
    const QString file = data_.Folder.DatabaseFile();
    ASSERT_TRUE(backup_.BackupData());
    TRepairRecord record;
    record.CopyFolder = "/backups/copy";
    ASSERT_EQ(WriteRepairRecord(file, record), "");
    AppSystemUser = true;
    Restoring(Archive());
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_FALSE(QFileInfo::exists(RepairRecordFile(file)));
}

// Packing and restoring put a new file in the books' place: it is open to
// whoever could open the books, as where two system users share the data
// folder. Neither mode is one a new file gets under the test's umask.
TEST_F(DataBackupTest, TheFilesAPackingOrARestorePutInPlaceKeepTheBooksMode) {
    const QString file = data_.Folder.DatabaseFile();
    AppSystemUser = true;
    for (const mode_t shared : {mode_t(0664), mode_t(0640)}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << shared);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), shared), 0);
        test::ExecOnFile(file, "DELETE FROM KX_MONEY_TEXT_FIELD1_TABLE WHERE rowid IN (SELECT "
                               "rowid FROM KX_MONEY_TEXT_FIELD1_TABLE LIMIT 1000)");
        const qint64 unpacked = QFileInfo(file).size();
        ASSERT_TRUE(backup_.BackupData());
        ASSERT_LT(QFileInfo(file).size(), unpacked) << "the packed copy took the file's place";
        EXPECT_EQ(test::FileMode(file), shared);

        const ino_t packed = test::FileInode(file);
        Restoring(Archive());
        ASSERT_TRUE(backup_.RestoreData());
        ASSERT_NE(test::FileInode(file), packed) << "the restored file took the books' place";
        EXPECT_EQ(test::FileMode(file), shared);
    }
}

// Another program's transaction on the books: neither a backup nor a
// restore begins, each says why in one message, no file takes the books'
// place, and that program's journal and commit stay its own.
TEST_F(DataBackupTest, BooksAnotherProgramHoldsAreNeitherBackedUpNorRestored) {
    const QString file = data_.Folder.DatabaseFile();
    ASSERT_TRUE(backup_.BackupData());
    DM->MainDatabase->SetConnected(false);
    test::TOtherWriter::FillBooks(file);
    const ino_t books = test::FileInode(file);
    AppSystemUser = true;
    Restoring(Archive());
    const QString inUse = BooksInUseText(file).replace("\r\n", "\n");
    for (const auto hold : test::TOtherWriter::kHolds) {
        SCOPED_TRACE(test::TOtherWriter::Name(hold));
        test::TOtherWriter other(file);
        ASSERT_TRUE(other.Hold(hold));
        const QByteArray journal = test::JournalBytes(file);
        messages_.texts.clear();
        EXPECT_FALSE(backup_.BackupData());
        EXPECT_FALSE(backup_.RestoreData());
        EXPECT_EQ(messages_.texts,
                  QStringList({"数据备份失败\n" + inUse, "备份的数据库文件恢复失败\n" + inUse}));
        EXPECT_EQ(test::JournalBytes(file), journal);
        EXPECT_TRUE(other.Take(test::TOtherWriter::Commit));
        other.Kill();
        EXPECT_EQ(test::FileInode(file), books) << "no file took the books' place";
        EXPECT_EQ(test::TOtherWriter::Changed(file),
                  test::TOtherWriter::ChangedByCommit(file, hold));
        EXPECT_EQ(FileState(file).left(3), "ok,");
        test::ExecOnFile(file, "UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'x' "
                               "WHERE MONEY_TEXT_NOTE = 'uncommitted'");
    }
}

TEST_F(DataBackupTest, BackupFolderMissingOrNotWritable) {
    const FolderBytes data = ReadFolder(AppDataFolder);
    sys::WriteSettingsValue(kFolderValue, program_.filePath("gone") + "/");
    EXPECT_FALSE(backup_.BackupData());
    EXPECT_EQ(messages_.texts.last(), "指定保存数据备份文件的路径是:" + program_.filePath("gone") +
                                          "\n此路径不存在,不能保存数据备份文件");
    EXPECT_FALSE(QFileInfo::exists(program_.filePath("gone")));

    // Not even the superuser may create files in /proc.
    messages_.texts.clear();
    sys::WriteSettingsValue(kFolderValue, "/proc/");
    EXPECT_FALSE(backup_.BackupData());
    ASSERT_EQ(messages_.texts.size(), 2) << messages_.texts.join('\n').toStdString();
    EXPECT_TRUE(messages_.texts[1].startsWith("数据备份失败：不能在文件夹“/proc”中保存文件："))
        << messages_.texts[1].toStdString();
    EXPECT_EQ(ReadFolder(AppDataFolder), data);
}

// A folder picked for a backup is remembered once the archive was written
// there, never when the folder took none.
TEST_F(DataBackupTest, OnlyAFolderTheArchiveWasWrittenToIsRemembered) {
    const auto pickNext = [](const QString& folder) {
        test::OnNextModal([folder](QWidget* dialog) {
            auto* form = qobject_cast<TDirOpenForm*>(dialog);
            ASSERT_NE(form, nullptr);
            form->SelectFolder(folder);
            form->SureButton->click();
        });
    };
    messages_.answers = {{"是否备份文件保存到", false}};
    // Not even the superuser may create files in /proc.
    pickNext("/proc");
    EXPECT_FALSE(backup_.BackupData());
    EXPECT_TRUE(messages_.texts.last().startsWith("数据备份失败：不能在文件夹“/proc”中保存文件："))
        << messages_.texts.last().toStdString();
    EXPECT_EQ(sys::ReadSettingsValue(kFolderValue), Backups() + "/");

    const QString other = program_.filePath("其它 备份");
    ASSERT_TRUE(QDir().mkpath(other));
    pickNext(other);
    EXPECT_TRUE(backup_.BackupData());
    EXPECT_TRUE(QDir(other).entryList(QDir::Files).size() == 1);
    EXPECT_EQ(sys::ReadSettingsValue(kFolderValue), other + "/");
}

// A folder that takes no archive is told in one message naming it, a full
// disk as such.
TEST(BackupFolderFailureTest, NamesTheFolderAndTheCause) {
    const struct {
        int error;
        const char* expected;
    } cases[] = {
        {ENOSPC, "数据备份失败：保存备份文件的文件夹所在的磁盘已满：/backups"},
        {EDQUOT, "数据备份失败：保存备份文件的文件夹所在的磁盘已满：/backups"},
        {EFBIG, "数据备份失败：不能在文件夹“/backups”中保存文件：文件超出了允许的大小"},
        {EROFS, "数据备份失败：不能在文件夹“/backups”中保存文件：磁盘只能读，不能写"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDataBackup::BackupFolderFailure("/backups", c.error),
                  QString::fromUtf8(c.expected));
}

TEST_F(DataBackupTest, ACommandWithAWorkingWindowOpenIsRefused) {
    backup_.WorkingWindowListed = [] { return true; };
    EXPECT_FALSE(backup_.BackupData());
    EXPECT_FALSE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts, QStringList({"请先关闭其它的窗口", "请先关闭其它的窗口"}));
    EXPECT_TRUE(QDir(Backups()).isEmpty());
}

class DamagedRestoreTest : public DataBackupTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(backup_.BackupData());
        QFile file(Archive());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        archive_ = file.readAll();
        AppSystemUser = true;
        AppUserId = "U1";
        // Rows added after the backup: a failed restore must keep them.
        test::ExecOnFile(data_.Folder.DatabaseFile(),
                         "INSERT INTO KX_MONEY_TEXT_FIELD1_TABLE (MONEY_TEXT_FIELD1) "
                         "VALUES ('after')");
        before_ = ReadFolder(AppDataFolder);
        messages_.texts.clear();
    }

    // An archive in the program's format of a data folder whose database
    // file holds the bytes.
    QString ArchiveWithDatabase(const QByteArray& database, const FolderBytes& beside = {}) {
        const QString folder = program_.filePath("other-data");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        FolderBytes files = beside;
        files.insert("RUReravezDataBase.sqlite", database);
        for (auto entry = files.cbegin(); entry != files.cend(); ++entry) {
            QFile file(QDir(folder).filePath(entry.key()));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(entry.value());
        }
        TKXBackupFile archive;
        const QString path = program_.filePath("other archive");
        EXPECT_TRUE(archive.Backup(folder + "/", path, true));
        return path;
    }

    QString Write(const QByteArray& bytes) {
        const QString path = program_.filePath("chosen");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return Restoring(path);
    }

    // The database and whatever lies beside it, staged or SQLite's.
    static QStringList DatabaseFiles() {
        return QDir(AppDataFolder)
            .entryList({"RUReravezDataBase.sqlite*", ".kxrestore-*"}, QDir::Files | QDir::Hidden);
    }

    void ExpectUnchanged() {
        EXPECT_EQ(ReadFolder(AppDataFolder), before_);
        EXPECT_TRUE(DM->MainDatabase->Connected());
        EXPECT_EQ(CountRows(), 3001);
        EXPECT_EQ(AppUserId, "U1");
        EXPECT_TRUE(AppSystemUser);
        EXPECT_FALSE(thread_.Active);
    }

    QByteArray archive_;
    FolderBytes before_;
};

TEST_F(DamagedRestoreTest, ADamagedArchiveChangesNothing) {
    QByteArray flipped = archive_;
    for (qsizetype i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i)
        flipped[i] = char(~flipped[i]);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", archive_.left(archive_.size() * 2 / 3)},
        {"bytes changed", flipped},
        {"no end mark", archive_.chopped(4)},
    };
    for (const auto& c : cases) {
        messages_.texts.clear();
        Write(c.bytes);
        EXPECT_FALSE(backup_.RestoreData()) << c.what;
        ASSERT_FALSE(messages_.texts.isEmpty()) << c.what;
        EXPECT_EQ(messages_.texts.last(), "备份的数据库文件恢复失败") << c.what;
        ExpectUnchanged();
    }
}

// Files picked by mistake: none restores, each says it is no backup file
// and that the restore failed.
TEST_F(DamagedRestoreTest, AFileThatIsNoArchiveOfOursChangesNothing) {
    const QString otherProgram = program_.filePath("other.sqlite");
    test::ExecOnFile(otherProgram, "CREATE TABLE NOTES (NOTE TEXT)");
    const QString unreadable =
        "备份的数据库文件恢复失败\n不能读备份的文件,所选文件不是数据备份文件";
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"zero bytes", QByteArray(), unreadable},
        {"text", "just some text that a user picked by mistake", unreadable},
        {"another program's database", FileBytes(otherProgram), unreadable},
        {"an empty archive's head", QByteArray(64, '\0'),
         "备份的数据库文件恢复失败\n所选文件中没有数据库文件,不是数据备份文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.texts.clear();
        Write(c.bytes);
        EXPECT_FALSE(backup_.RestoreData());
        EXPECT_EQ(messages_.texts.mid(1), QStringList{c.message});
        ExpectUnchanged();
    }
}

// Archives in the program's own format whose database does not prove
// itself: the database in the data folder stays, and the message says why.
TEST_F(DamagedRestoreTest, ADatabaseThatDoesNotProveItselfReplacesNothing) {
    const QString otherProgram = program_.filePath("other.sqlite");
    test::ExecOnFile(otherProgram, "CREATE TABLE NOTES (NOTE TEXT)");
    const QString damaged = program_.filePath("damaged.sqlite");
    ASSERT_TRUE(QFile::copy(data_.Folder.DatabaseFile(), damaged));
    ASSERT_TRUE(test::DamageLeafPage(damaged, "KX_MONEY_TEXT_FIELD1_TABLE"));
    const QString entry = QStringLiteral("备份文件中的RUReravezDataBase.sqlite");
    const struct {
        const char* what;
        QByteArray database;
        QString message;
    } cases[] = {
        {"text", QStringLiteral("备份的数据库文件已成功恢复…").toUtf8(),
         "文件不是数据库文件：" + entry},
        {"another program's", FileBytes(otherProgram),
         "不是本软件的数据库文件：" + entry + "（缺少数据表SYS_USER_TABLE）"},
        {"damaged", FileBytes(damaged), "数据库文件已损坏，完整性检查未通过：" + entry},
    };
    for (const auto& c : cases) {
        messages_.texts.clear();
        Restoring(ArchiveWithDatabase(c.database));
        EXPECT_FALSE(backup_.RestoreData()) << c.what;
        EXPECT_EQ(messages_.texts.last(), "备份的数据库文件恢复失败\n" + c.message) << c.what;
        ExpectUnchanged();
    }
}

// What a crash leaves at each stage of a restore: the data folder as the
// disk holds it at that moment. The next start removes what was staged, and
// the database is the one from before.
TEST_F(DamagedRestoreTest, WhatARestoreCutShortLeftGoesAtTheNextStart) {
    QList<FolderBytes> moments;
    bool halfway = false;
    const auto showProgress = backup_.KXBackupFile->OnProgress;
    backup_.KXBackupFile->OnProgress = [&](QObject* sender, const QString& name, int percent,
                                           bool& continueRun) {
        showProgress(sender, name, percent, continueRun);
        if (percent >= 50 && !name.isEmpty() && !halfway) {
            halfway = true;
            moments.append(ReadFolder(AppDataFolder));
        }
    };
    // Staged in full, not yet in place.
    backup_.KXBackupFile->OnFileRestored = [&](QObject*, QString&, QFile& staged) {
        staged.flush();
        moments.append(ReadFolder(AppDataFolder));
    };
    Restoring(Archive());
    ASSERT_TRUE(backup_.RestoreData());
    ASSERT_TRUE(halfway);
    ASSERT_GE(moments.size(), 2);
    for (const FolderBytes& moment : moments) {
        ASSERT_TRUE(std::any_of(moment.keyBegin(), moment.keyEnd(), [](const QString& name) {
            return name.startsWith(".kxrestore-");
        }));
    }
    for (const FolderBytes& moment : moments) {
        const QString folder = program_.filePath("after-crash");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (auto file = moment.cbegin(); file != moment.cend(); ++file) {
            QFile written(QDir(folder).filePath(file.key()));
            ASSERT_TRUE(written.open(QIODevice::WriteOnly));
            written.write(file.value());
        }
        AppDataFolder = folder;
        TDataBackup::RemoveLeftovers();
        FolderBytes expected = moment;
        expected.removeIf([](auto file) { return file.key().startsWith(".kxrestore-"); });
        EXPECT_EQ(ReadFolder(folder), expected);
        EXPECT_EQ(DatabaseFileFault(QDir(folder).filePath("RUReravezDataBase.sqlite")), "");
    }

    // So does an archive cut short in the backup folder; finished ones stay.
    QFile partial(Backups() + "/." + QFileInfo(Archive()).fileName() + ".part");
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.close();
    TDataBackup::RemoveLeftovers();
    EXPECT_EQ(QDir(Backups()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(Archive()).fileName()});
}

// Writes beyond 100 KB fail as on a full disk: the staged file cannot even be
// flushed when it is closed, and must go all the same.
TEST_F(DamagedRestoreTest, ARestoreOnAFullDiskLeavesNoStagedFile) {
    Restoring(Archive());
    {
        const test::FileSizeLimit fullDisk(100 * 1024);
        EXPECT_FALSE(backup_.RestoreData());
    }
    EXPECT_EQ(messages_.texts.last(), "备份的数据库文件恢复失败");
    ExpectUnchanged();
}

TEST_F(DamagedRestoreTest, ARestoreStoppedHalfwayChangesNothing) {
    Restoring(Archive());
    const auto showProgress = backup_.KXBackupFile->OnProgress;
    backup_.KXBackupFile->OnProgress = [&](QObject* sender, const QString& name, int percent,
                                           bool& continueRun) {
        showProgress(sender, name, percent, continueRun);
        if (percent >= 50)
            continueRun = false;
    };
    EXPECT_FALSE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.last(), "备份的数据库文件恢复失败");
    ExpectUnchanged();
}

TEST_F(DamagedRestoreTest, StopInTheBusyWindowEndsTheRestoreWithNothingChanged) {
    Restoring(Archive());
    PressStopOnceUnderway();
    EXPECT_FALSE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.last(), "数据恢复已停止,数据库没有改变");
    ExpectUnchanged();
}

TEST_F(DataBackupTest, TheRestoreDialogStartsInTheBackupFolder) {
    QString shown;
    test::OnNextModal([&shown](QWidget* dialog) {
        shown = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_TRUE(TDataBackup(nullptr, nullptr).ChooseRestoreFile().isEmpty());
    EXPECT_EQ(shown, QDir(Backups()).absolutePath());
}

TEST_F(DamagedRestoreTest, ARestoreCancelledAtTheDialogOrTheQuestionChangesNothing) {
    backup_.ChooseRestoreFile = [] { return QString(); };
    EXPECT_FALSE(backup_.RestoreData());
    EXPECT_TRUE(messages_.texts.isEmpty());
    ExpectUnchanged();

    Restoring(Archive());
    messages_.answers = {{"如果进行恢复操作", false}};
    EXPECT_FALSE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.size(), 1);
    ExpectUnchanged();
}

// An archive holding beside the database a file SQLite keeps beside one:
// a hot journal of another database, which SQLite would roll into the
// restored one at its next opening, or a WAL journal and its index. The
// database is restored alone and opens with every row it had.
TEST_F(DamagedRestoreTest, SideFilesOfTheDatabaseInAnArchiveAreNeverRestored) {
    const QString other = program_.filePath("journalled.sqlite");
    ASSERT_TRUE(QFile::copy(data_.Folder.DatabaseFile(), other));
    QByteArray hotJournal;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(other).constData(), &db), SQLITE_OK);
        db::RegisterCollations(db);
        // A small cache spills the changed pages, and the journal's head is
        // written, before the commit.
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA cache_size = 2; BEGIN; DROP TABLE SYS_USER_TABLE; "
                               "UPDATE KX_MONEY_TEXT_FIELD1_TABLE SET MONEY_TEXT_FIELD1 = "
                               "hex(randomblob(30))",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        hotJournal = FileBytes(other + "-journal");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_GT(hotJournal.size(), 4096);
    DM->MainDatabase->SetConnected(false);
    const QByteArray database = FileBytes(data_.Folder.DatabaseFile());
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        const QString archive = ArchiveWithDatabase(
            database, {{QString("RUReravezDataBase.sqlite") + suffix, hotJournal}});
        Restoring(archive);
        AppSystemUser = true;
        ASSERT_TRUE(backup_.RestoreData());
        EXPECT_EQ(messages_.texts.last(), kRestoredNoDocuments);
        EXPECT_EQ(DatabaseFiles(), QStringList{"RUReravezDataBase.sqlite"});
        EXPECT_EQ(FileBytes(data_.Folder.DatabaseFile()), database);
        EXPECT_EQ(CountRows(), 3001);
        EXPECT_EQ(DatabaseFileFault(data_.Folder.DatabaseFile()), "");
    }
}

// A database kept in WAL mode proves itself as the program opens it, alone,
// and its check leaves nothing beside the staged file.
TEST_F(DamagedRestoreTest, ADatabaseInWalModeRestoresAndLeavesNoFileBesideIt) {
    const QString wal = program_.filePath("wal.sqlite");
    ASSERT_TRUE(QFile::copy(data_.Folder.DatabaseFile(), wal));
    test::ExecOnFile(wal, "PRAGMA journal_mode = WAL");
    Restoring(ArchiveWithDatabase(FileBytes(wal)));
    ASSERT_TRUE(backup_.RestoreData());
    EXPECT_EQ(messages_.texts.last(), kRestoredNoDocuments);
    EXPECT_EQ(CountRows(), 3001);
    DM->MainDatabase->SetConnected(false);
    EXPECT_EQ(DatabaseFiles(), QStringList{"RUReravezDataBase.sqlite"});
}

TEST_F(DataBackupTest, ABackupNeverTakesInAStagedFile) {
    QFile staged(QDir(AppDataFolder).filePath(".kxrestore-0badf00d"));
    ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
    staged.write(QByteArray(4096, 'x'));
    staged.close();
    ASSERT_TRUE(backup_.BackupData());
    QStringList archived;
    TKXBackupFile reader;
    reader.OnRestoreFile = [&](QObject*, QString& name, qint32, bool& restore) {
        archived.append(QFileInfo(name).fileName());
        restore = false;
    };
    ASSERT_TRUE(reader.Restore(Archive(), program_.filePath("unused")));
    EXPECT_TRUE(archived.contains("RUReravezDataBase.sqlite"));
    EXPECT_FALSE(archived.contains(".kxrestore-0badf00d"));
}

class BackupCommandsTest : public ::testing::Test {
protected:
    BackupCommandsTest() {
        test::ResetProgramState();
        AppFirstRunDone = false;
    }
    ~BackupCommandsTest() override {
        main_.reset();
        test::ResetProgramState();
    }

    TMainForm& Main() {
        if (!main_) {
            main_ = std::make_unique<TMainForm>();
            main_->DataBackup->ChooseRestoreFile = [this] {
                ++restoreDialogs_;
                return QString();
            };
        }
        return *main_;
    }

    test::OpenDataFolder data_;
    ScriptedMessages messages_;
    test::StubFactories stubs_;
    std::unique_ptr<TMainForm> main_;
    int restoreDialogs_ = 0;
};

TEST_F(BackupCommandsTest, OnlyASystemUserMayRestore) {
    AppUserId = "U1";
    AppSystemUser = false;
    Main().MenuItem("N54")->trigger();
    EXPECT_EQ(messages_.texts, QStringList{"只有系统管理员才能有恢复数据库的权限"});
    EXPECT_EQ(restoreDialogs_, 0);

    AppSystemUser = true;
    messages_.texts.clear();
    Main().MenuItem("N54")->trigger();
    EXPECT_EQ(restoreDialogs_, 1);
    EXPECT_TRUE(messages_.texts.isEmpty());
    EXPECT_TRUE(DM->MainDatabase->Connected());
}

TEST_F(BackupCommandsTest, AfterARestoreEveryWindowIsRefusedUntilTheNextStart) {
    QTemporaryDir backups;
    sys::WriteSettingsValue(kFolderValue, backups.path() + "/");
    AppDataFolder = data_.Folder.Path();
    test::GrantBrowse(data_.Folder, "U1", 1, 1);
    test::GrantBrowse(data_.Folder, "U1", 3, 1);
    AppUserId = "U1";
    AppSystemUser = true;
    Main().MenuItem("ToolButton9")->trigger();
    const QStringList archives = QDir(backups.path()).entryList(QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    Main().DataBackup->ChooseRestoreFile = [&] { return backups.filePath(archives.first()); };
    Main().MenuItem("N54")->trigger();
    EXPECT_TRUE(messages_.texts.last().startsWith(kRestored + "\n没有找到电子文档备份文件夹："))
        << messages_.texts.last().toStdString();

    messages_.texts.clear();
    for (const char* item : {"N13", "N3", "N54"})
        Main().MenuItem(item)->trigger();
    EXPECT_EQ(messages_.texts, QStringList({"您没有在程序\"资金借贷记录录入编辑\"中的权限",
                                            "您没有在程序\"数据备份\"中的权限",
                                            "只有系统管理员才能有恢复数据库的权限"}));
    sys::DeleteSettingsValue(kFolderValue);
}

// What a backup or a restore killed at any moment leaves: the committed
// copy in the temporary folder, a packed copy or a staged file with the
// files its check made beside it in the data folder, a partial archive, a
// document being copied back. The next start removes them all and nothing
// else.
TEST_F(BackupCommandsTest, TheStartRemovesWhatAKilledBackupOrRestoreLeft) {
    const QDir temp(GetTempFolder());
    const QDir data(data_.Folder.Path());
    QTemporaryDir backups;
    sys::WriteSettingsValue(kFolderValue, backups.path() + "/");
    ASSERT_TRUE(temp.mkpath("."));
    const QStringList left = {
        temp.filePath("kxcashier.Ab12Cd"),
        data.filePath(".kxrestore-0badf00d"),
        data.filePath(".kxrestore-0badf00d-wal"),
        data.filePath(".kxrestore-0badf00d-shm"),
        data.filePath(".kxrestore-1234abcd-journal"),
        backups.filePath(".某公司dadudez2015-03-07 14.05备份文件.part"),
        data.filePath("../DataFile/.kxrestore-5678abcd"),
        data.filePath("../DataFile/扫描/.kxrestore-9abc0123"),
    };
    for (const QString& path : left) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(QByteArray(4096, 'x'));
    }
    const QString archive = backups.filePath("某公司dadudez2015-03-07 14.00备份文件");
    QFile kept(archive);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    QFile document(data.filePath("../DataFile/扫描/F1"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    Main();
    for (const QString& path : left)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(archive));
    EXPECT_TRUE(document.exists());
    EXPECT_TRUE(data.exists("RUReravezDataBase.sqlite"));
    sys::DeleteSettingsValue(kFolderValue);
}

TEST_F(BackupCommandsTest, TheBackupIsOfferedAtTheFirstShowUnlessSwitchedOff) {
    const struct {
        const char* option;
        bool firstRun;
        QStringList expected;
    } cases[] = {
        {"否", false, {"是否备份数据 ?"}},
        {"是", false, {}},
        {"否", true, {}},
    };
    for (const auto& c : cases) {
        test::ExecOnFile(data_.Folder.DatabaseFile(),
                         QStringLiteral("DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '不自动数据备份';"
                                        "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) "
                                        "VALUES ('不自动数据备份', '%1')")
                             .arg(c.option));
        AppFirstRunDone = c.firstRun;
        messages_.answers = {{"是否备份数据", false}};
        messages_.texts.clear();
        main_.reset();
        Main().show();
        Main().hide();
        Main().show();
        EXPECT_EQ(messages_.texts, c.expected) << c.option << c.firstRun;
    }
    AppFirstRunDone = false;
}

} // namespace
} // namespace kx
