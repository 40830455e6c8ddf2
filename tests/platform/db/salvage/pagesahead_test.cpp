#include "platform/db/salvage/pagesahead.h"

#include "platform/db/sql/dberrors.h"
#include "tests/platform/db/salvage/pagefile.h"
#include "tests/support/damagedpage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace kx::db {
namespace {

using kx::test::PageFile;
using TReading = TLeafPageReader::TReading;

// A table of some 330 leaves, five times the pages read ahead at most, in
// a file on disk that the pages are read from.
class PagesAheadTest : public ::testing::Test {
protected:
    PagesAheadTest() {
        file_.Exec("CREATE TABLE t (a, b)");
        file_.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                   "INSERT INTO t SELECT i, hex(randomblob(40)) FROM n");
        for (const int leaf : kx::test::PagesOf(file_.Path(), "t", "leaf"))
            leaves_.append(quint32(leaf));
        file_.Bytes();
        disk_.setFileName(file_.Path());
        disk_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    std::unique_ptr<TLeafPageReader> Reader() { return TLeafPageReader(disk_).Twin(); }

    PageFile file_;
    QFile disk_;
    QList<quint32> leaves_;
};

// Every page comes once, in order, each row as the page holds it, also
// the first page and one after the ring went round, held while the reader
// could fill every other slot: it waits for room rather than read over a
// page the caller holds, whose rows point into its bytes.
TEST_F(PagesAheadTest, EveryPageComesWholeWhileTheRingGoesRound) {
    ASSERT_GT(leaves_.size(), 4 * 64);
    TLeafPageReader alone(disk_);
    // The rows of the pages before each one.
    std::vector<qsizetype> rowsBefore = {0};
    for (quint32 leaf : leaves_)
        rowsBefore.push_back(rowsBefore.back() +
                             alone.ReadTreePage(leaf, TReading::Fields)->Rows.size());
    std::atomic<qsizetype> completed = 0;
    TPagesAhead ahead(Reader(), leaves_, TReading::Fields, [&](TStoredRow&) {
        ++completed;
        completed.notify_all();
        return true;
    });
    qsizetype rows = 0;
    for (qsizetype i = 0; i < leaves_.size(); ++i) {
        SCOPED_TRACE(i);
        TPagesAhead::TPage* page = ahead.Next({});
        ASSERT_NE(page, nullptr);
        const bool held = i == 0 || i == 150;
        // While the page is held the reader goes on through half the ring
        // at least, since it waits for room by halves, and never into the
        // held page's slot.
        const qsizetype halfRing = rowsBefore[std::min(i + 32, leaves_.size())];
        const qsizetype ringFull = rowsBefore[std::min(i + 64, leaves_.size())];
        for (qsizetype now = completed; held && now < halfRing; now = completed)
            completed.wait(now);
        const QList<TStoredRow> expected = alone.ReadTreePage(leaves_[i], TReading::Fields)->Rows;
        ASSERT_EQ(page->Rows.size(), expected.size());
        for (qsizetype row = 0; row < expected.size(); ++row) {
            EXPECT_EQ(page->Rows[row].RowId, expected[row].RowId);
            EXPECT_EQ(page->Rows[row].Storage, expected[row].Storage);
        }
        EXPECT_TRUE(page->Lost.isEmpty());
        if (held)
            EXPECT_LE(completed, ringFull) << "the reader read over the held page";
        rows += expected.size();
    }
    EXPECT_EQ(ahead.Next({}), nullptr);
    EXPECT_EQ(ahead.Next({}), nullptr);
    EXPECT_EQ(rows, 3000);
    EXPECT_EQ(completed, 3000) << "each row is read once";
}

// A page that no longer reads on the reading thread, the file having been
// cut short under it, comes out on the caller's after the pages read
// before it; a failure of the rows' completion as well.
TEST_F(PagesAheadTest, AFailureOnTheReadingThreadComesOutOnTheCallers) {
    struct Refused {};
    const qsizetype failing = 200;
    const qint64 failingRow = [&] {
        TLeafPageReader alone(disk_);
        return alone.ReadTreePage(leaves_[failing])->Rows.first().RowId;
    }();
    const struct {
        const char* what;
        bool cut;
    } failures[] = {{"a row refused by raising", false}, {"the file cut short", true}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        TPagesAhead ahead(Reader(), leaves_, TReading::Values, [&](TStoredRow& row) {
            if (!failure.cut && row.RowId == failingRow)
                throw Refused();
            return true;
        });
        // The reader holds the pages of the first slots by now at most.
        if (failure.cut)
            ASSERT_TRUE(QFile::resize(file_.Path(), qint64(leaves_[failing] - 1) * 1024));
        qsizetype given = 0;
        try {
            while (ahead.Next({}))
                ++given;
            ADD_FAILURE() << "every page came";
        } catch (const EDBEngineError& error) {
            EXPECT_TRUE(failure.cut);
            EXPECT_EQ(error.Errors().first().ErrorCode, kErrCannotOpen);
        } catch (const Refused&) {
            EXPECT_FALSE(failure.cut);
        }
        EXPECT_GT(given, 64);
        EXPECT_LE(given, failing);
        if (!failure.cut)
            EXPECT_EQ(given, failing);
    }
}

// A stop raised by the caller's step while it waits for a page that is
// slow to come leaves Next; the reading thread ends with the object.
TEST_F(PagesAheadTest, AStopWhileTheCallerWaitsComesOut) {
    struct Stop {};
    std::atomic<bool> slow = true;
    int steps = 0;
    {
        const auto comeOn = [&slow] {
            slow = false;
            slow.notify_all();
        };
        TPagesAhead ahead(Reader(), leaves_, TReading::Fields, [&](TStoredRow&) {
            slow.wait(true);
            return true;
        });
        EXPECT_THROW(ahead.Next([&] {
            if (++steps == 3)
                throw Stop();
            // Not to wait for ever where the stop does not come out.
            if (steps == 20)
                comeOn();
        }),
                     Stop);
        comeOn();
    }
    EXPECT_EQ(steps, 3) << "the step ran while the caller waited";
}

} // namespace
} // namespace kx::db
