// Books made before the account-and-date index held the status and the
// amounts: the start brings their indexes to the schema's shape once, keeps
// every record, and a disk that fills meanwhile leaves the file as it was
// with one message.

#include "frame/app/booksindexes.h"

#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "frame/dialogs/busy/threadform.h"
#include "platform/db/database/filerows.h"
#include "platform/db/database/schemaindexes.h"
#include "platform/db/database/tablemaintenance.h"
#include "tests/core/programfixture.h"
#include "tests/support/folderbytes.h"
#include "tests/support/sqlitediskfull.h"
#include "tests/support/writeprotect.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace kx {
namespace {

const QStringList kEarlierShape{"MONEY_ACCOUNT_ID", "MONEY_DATE"};
const QStringList kSchemaShape{"MONEY_ACCOUNT_ID", "MONEY_DATE", "STATUS", "MONEY_INTO_NUMBER",
                               "MONEY_OUT_NUMBER"};

class BooksIndexesTest : public ::testing::Test {
protected:
    BooksIndexesTest() : file_(data_.Folder.DatabaseFile()) {
        Exec("DROP INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE");
        Exec("CREATE INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE ON KX_INTO_OUT_MONEY_TABLE "
             "(MONEY_ACCOUNT_ID, MONEY_DATE)");
        // Enough records that the wider index needs pages the narrower one
        // freed does not give.
        Exec(QStringLiteral(
                 "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                 "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) "
                 "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < %1) "
                 "SELECT 'R' || i, printf('201509%06d', i), '001', '00' || (i % 3), "
                 "printf('2015-09-%02d', 1 + i % 28), i * 1.25, 0, '未审核' FROM r")
                 .arg(kRecords));
    }

    void Exec(const QString& sql) const { test::ExecOnFile(file_, sql); }

    QStringList Column(const QString& sql) const {
        QStringList values;
        for (const QVariantList& row : db::FileRows(file_, sql))
            values.append(row.first().toString());
        return values;
    }

    QStringList AccountDateColumns() const {
        return Column("SELECT name FROM pragma_index_info('KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE') "
                      "ORDER BY seqno");
    }

    static constexpr int kRecords = 3000;
    test::MessageRecorder messages_;
    test::OpenDataFolder data_;
    QString file_;
};

TEST_F(BooksIndexesTest, AnIndexOfAnEarlierShapeTakesTheSchemasOnceAndTheRecordsStay) {
    ASSERT_EQ(AccountDateColumns(), kEarlierShape);
    BringBooksIndexesToSchema(*DM->MainDatabase);
    EXPECT_EQ(AccountDateColumns(), kSchemaShape);
    EXPECT_TRUE(db::TSchemaIndexes(kBuiltInSchema).ChangesFor(*DM->MainDatabase).Empty());
    EXPECT_EQ(Column("SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE"),
              QStringList{QString::number(kRecords)});
    EXPECT_EQ(Column("PRAGMA integrity_check"), QStringList{"ok"});
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
    const QByteArray brought = test::FileBytes(file_);
    BringBooksIndexesToSchema(*DM->MainDatabase);
    EXPECT_EQ(test::FileBytes(file_), brought) << "the next start changes nothing";
}

// What differs: an index the schema has in another shape or not at all on
// a table it makes goes, one it has and the file lacks comes; an index on
// a table of the user's own stays.
TEST_F(BooksIndexesTest, OnlyTheSchemasTablesTakeItsIndexes) {
    Exec("DROP INDEX KX_INTO_OUT_MONEY_TABLE_MONEY_DATE");
    Exec("CREATE INDEX KX_EXTRA ON KX_INTO_OUT_MONEY_TABLE (MONEY_TYPE_ID)");
    Exec("CREATE TABLE OWN_TABLE (A INTEGER)");
    Exec("CREATE INDEX OWN_TABLE_A ON OWN_TABLE (A)");
    const db::TIndexChanges changes =
        db::TSchemaIndexes(kBuiltInSchema).ChangesFor(*DM->MainDatabase);
    EXPECT_EQ(changes.Drop, (QStringList{"KX_EXTRA", "KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE"}));
    ASSERT_EQ(changes.Create.size(), 2);
    BringBooksIndexesToSchema(*DM->MainDatabase);
    EXPECT_EQ(AccountDateColumns(), kSchemaShape);
    EXPECT_EQ(Column("SELECT name FROM sqlite_master WHERE name IN ('KX_EXTRA', 'OWN_TABLE_A', "
                     "'KX_INTO_OUT_MONEY_TABLE_MONEY_DATE') ORDER BY name"),
              (QStringList{"KX_INTO_OUT_MONEY_TABLE_MONEY_DATE", "OWN_TABLE_A"}));
}

// The disk fills while the index is made, or while the journal is written
// and has room again right after (the first statement fails, the
// transaction stays open): one message, and the data folder as it was,
// every byte, its change counter too; the next start does the upgrade.
TEST_F(BooksIndexesTest, ADiskFillingMeanwhileIsSaidOnceAndLeavesTheFileAsItWas) {
    const test::FolderBytes before = test::ReadFolder(data_.Folder.Path());
    const off_t size = QFileInfo(file_).size();
    const struct {
        const char* name;
        off_t room;
        bool roomAfterRefusal;
    } cases[] = {
        {"full throughout", size, false},
        {"room again after the first refusal", size / 20, true},
    };
    for (const auto& full : cases) {
        SCOPED_TRACE(full.name);
        messages_.Clear();
        {
            const test::SqliteDiskFull disk(full.room, full.roomAfterRefusal);
            BringBooksIndexesToSchema(*DM->MainDatabase);
        }
        EXPECT_EQ(messages_.Texts(),
                  QStringList{"数据库索引更新失败：" + DataDiskFullText(data_.Folder.Path()) +
                              "\n数据库文件保持原样，下次启动时重新更新。"});
        EXPECT_EQ(
            db::FileChangeCounter(file_),
            qFromBigEndian<quint32>(before.value("RUReravezDataBase.sqlite").constData() + 24));
        EXPECT_TRUE(test::ReadFolder(data_.Folder.Path()) == before);
        EXPECT_EQ(AccountDateColumns(), kEarlierShape);
    }
    messages_.Clear();
    BringBooksIndexesToSchema(*DM->MainDatabase);
    EXPECT_EQ(AccountDateColumns(), kSchemaShape) << "with room again, the next start does it";
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

void ClickStop(TThreadForm* busy) {
    QTest::mouseClick(busy->findChild<QPushButton*>(), Qt::LeftButton);
}

void TypeEsc(TThreadForm* busy) {
    QTest::keyClick(busy, Qt::Key_Escape);
}

TThreadForm* ShownBusyWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* busy = qobject_cast<TThreadForm*>(window);
        if (busy && busy->isVisible())
            return busy;
    }
    return nullptr;
}

// Presses the busy window's "停止" as the user does while the upgrade runs,
// from the upgrade's own thread: returns once the window has taken it,
// which only a GUI thread that handles its events meanwhile can.
void PressStopMeanwhile(void (*press)(TThreadForm*) = ClickStop) {
    ASSERT_NE(QThread::currentThread(), qApp->thread()) << "the upgrade holds the GUI thread";
    const bool pressed = QMetaObject::invokeMethod(
        qApp,
        [press] {
            if (TThreadForm* busy = ShownBusyWindow())
                press(busy);
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(pressed);
}

// From the upgrade's own thread: whether the GUI thread, handling its
// events, told within a few seconds that no busy window shows.
bool BusyWindowGoneMeanwhile() {
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> shown = answer->get_future();
        QMetaObject::invokeMethod(
            qApp, [answer] { answer->set_value(ShownBusyWindow() != nullptr); },
            Qt::QueuedConnection);
        if (shown.wait_for(std::chrono::milliseconds(deadline.remainingTime())) ==
                std::future_status::ready &&
            !shown.get())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// "停止" pressed before the upgrade's first statement, or while it makes
// the index: the data folder stays as it was, byte for byte, nothing is
// said, and the next start does the upgrade.
TEST_F(BooksIndexesTest, StopLeavesEveryByteAndTheNextStartUpgrades) {
    const test::FolderBytes before = test::ReadFolder(data_.Folder.Path());
    const int statements = 2; // DROP INDEX, CREATE INDEX
    for (int stopAt = 1; stopAt <= statements; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int statement = 0;
        BringBooksIndexesToSchema(*DM->MainDatabase, [&] {
            if (++statement == stopAt)
                PressStopMeanwhile();
        });
        EXPECT_EQ(statement, stopAt) << "no statement after the stop";
        EXPECT_TRUE(test::ReadFolder(data_.Folder.Path()) == before);
        EXPECT_EQ(AccountDateColumns(), kEarlierShape);
        EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
    }
    int statement = 0;
    BringBooksIndexesToSchema(*DM->MainDatabase, [&] { ++statement; });
    EXPECT_EQ(statement, statements);
    EXPECT_EQ(AccountDateColumns(), kSchemaShape);
    EXPECT_EQ(Column("PRAGMA integrity_check"), QStringList{"ok"});
}

// "停止" pressed while the index is being made, the statement under way:
// the data folder stays as it was, byte for byte, with no journal left,
// and nothing is said.
TEST_F(BooksIndexesTest, StopWithinTheMakingOfAnIndexLeavesEveryByte) {
    // Enough records that the index is still being made when the press
    // arrives.
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
         "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, STATUS) "
         "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 60000) "
         "SELECT 'S' || i, printf('201510%06d', i), '001', '00' || (i % 7), "
         "printf('2015-10-%02d', 1 + i % 28), i * 0.75, 0, '未审核' FROM r");
    const test::FolderBytes before = test::ReadFolder(data_.Folder.Path());
    std::thread press;
    std::atomic<bool> pressed = false;
    int statement = 0;
    BringBooksIndexesToSchema(*DM->MainDatabase, [&] {
        // The press comes while the worker goes on into the statement.
        if (++statement == 2)
            press = std::thread([&pressed] {
                PressStopMeanwhile();
                pressed = true;
            });
    });
    while (!pressed)
        QCoreApplication::processEvents();
    press.join();
    EXPECT_EQ(statement, 2);
    EXPECT_TRUE(test::ReadFolder(data_.Folder.Path()) == before);
    EXPECT_EQ(AccountDateColumns(), kEarlierShape);
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
}

// "停止" by a click or by Esc while the worker is still inside its
// transaction, slow to roll back as on a loaded machine: the busy window
// goes at once, while the worker still holds its transaction, and the
// start goes on only once the worker has rolled back, the data folder as it
// was, byte for byte.
TEST_F(BooksIndexesTest, StopClosesTheWindowAtOnceAndTheStartWaitsForTheRollback) {
    const test::FolderBytes before = test::ReadFolder(data_.Folder.Path());
    const struct {
        const char* name;
        void (*press)(TThreadForm*);
    } presses[] = {{"停止 clicked", ClickStop}, {"Esc typed", TypeEsc}};
    for (const auto& stop : presses) {
        SCOPED_TRACE(stop.name);
        bool goneMeanwhile = false;
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> workerDone = -1;
        int statement = 0;
        BringBooksIndexesToSchema(*DM->MainDatabase, [&] {
            // After the DROP INDEX: the worker's transaction holds the books.
            if (++statement != 2)
                return;
            PressStopMeanwhile(stop.press);
            goneMeanwhile = BusyWindowGoneMeanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            workerDone = clock.nsecsElapsed();
        });
        const qint64 returned = clock.nsecsElapsed();
        EXPECT_TRUE(goneMeanwhile) << "the window waited for the worker";
        EXPECT_TRUE(workerDone >= 0 && returned > workerDone)
            << "the start went on before the rollback";
        EXPECT_EQ(ShownBusyWindow(), nullptr);
        EXPECT_TRUE(test::ReadFolder(data_.Folder.Path()) == before);
        EXPECT_EQ(AccountDateColumns(), kEarlierShape);
        EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
    }
}

// A data folder that takes no writes, as on a write-protected stick: the
// books open as they are, their indexes too, with nothing said and no
// statement run, since the start tells of the folder itself.
TEST_F(BooksIndexesTest, BooksThatTakeNoWritesKeepTheirIndexes) {
    const test::FolderBytes before = test::ReadFolder(data_.Folder.Path());
    const test::WriteProtectedFolder protectedFolder(data_.Folder.Path());
    int statements = 0;
    BringBooksIndexesToSchema(*DM->MainDatabase, [&] { ++statements; });
    EXPECT_EQ(statements, 0);
    EXPECT_TRUE(test::ReadFolder(data_.Folder.Path()) == before);
    EXPECT_EQ(AccountDateColumns(), kEarlierShape);
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('\n').toStdString();
}

} // namespace
} // namespace kx
