/*
 * Tests two data helpers over one live table of ten rows. The first is a bookmark list that keeps
 * the marked rows of a data set sorted in record order. The second lists the distinct values of
 * one field. TCountingList subclasses the bookmark list to supply its data set and to count
 * comparisons, owner refreshes and selection notifications. Those counts show when a search is
 * answered from a cache and when callers are told of changes. The distinct-value list is checked
 * for sorting with case folded, for putting the cursor back, and for when it calls itself
 * obsolete.
 */
#include "grid/data/bmlistx.h"
#include "grid/data/datasetfieldvaluelistx.h"

#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/exception.h"
#include "tests/platform/db/dbfixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using db::TQuery;

// A live table of ten numbered rows with a name each.
class DataHelpersTest : public db::test::DbTest {
protected:
    DataHelpersTest() {
        Exec({"CREATE TABLE BM_TEST (ID INTEGER PRIMARY KEY, NAME VARCHAR(10))"});
        // Row 4 has an empty name, and rows 2, 5 and 8 hold a, A and a, which feed the
        // case-folding checks below.
        const char* names[] = {"b", "a", "b", "", "A", "c", "b", "a", "d", "e"};
        for (int id = 1; id <= 10; ++id)
            Exec({QStringLiteral("INSERT INTO BM_TEST VALUES (%1, '%2')")
                      .arg(id)
                      .arg(QString::fromLatin1(names[id - 1]))});
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_.SetRequestLive(true);
        query_.SQL().SetText(QStringLiteral("SELECT * FROM BM_TEST ORDER BY ID"));
        query_.Open();
    }

    // A fatal assertion inside this helper ends only the helper, not the test that called it.
    void GoTo(int id) { ASSERT_TRUE(query_.Locate(QStringLiteral("ID"), id)); }
    int CurrentId() { return query_.FieldByName(QStringLiteral("ID"))->AsInteger(); }

    TQuery query_;
};

class TCountingList : public TBMListX {
public:
    explicit TCountingList(db::TDataSet* dataSet) : dataSet_(dataSet) {}
    // Mutable because CompareItems is const yet still has to count.
    mutable int comparisons = 0;
    int selectionChanges = 0;
    int refreshes = 0;

protected:
    db::TDataSet* LinkedDataSet() const override { return dataSet_; }
    void RefreshOwner() override { ++refreshes; }
    void SelectionChanged() override { ++selectionChanges; }
    // Counts each comparison and then uses the base ordering, so a count of zero shows that a
    // search compared nothing.
    int CompareItems(const db::TBookmark& a, const db::TBookmark& b) const override {
        ++comparisons;
        return TBMListX::CompareItems(a, b);
    }

private:
    db::TDataSet* dataSet_;
};

TEST_F(DataHelpersTest, MarkedRowsStayInRecordOrder) {
    // Rows 9, 3 and 5 are marked out of order, but the list holds them sorted, so 5 sits at index
    // 1.
    TCountingList list(&query_);
    list.SetLinkActive(true);
    GoTo(9);
    list.MarkCurrentRow(true);
    GoTo(3);
    list.MarkCurrentRow(true);
    GoTo(5);
    list.MarkCurrentRow(true);
    ASSERT_EQ(list.BookmarkCount(), 3);
    EXPECT_EQ(list.IndexOfBookmark(query_.Bookmark()), 1); // between 3 and 9
    // Marking an already marked row adds no duplicate, and unmarking removes only that one row.
    list.MarkCurrentRow(true);
    EXPECT_EQ(list.BookmarkCount(), 3);
    list.MarkCurrentRow(false);
    EXPECT_EQ(list.BookmarkCount(), 2);
    EXPECT_FALSE(list.IsCurrentRowMarked());
    GoTo(9);
    EXPECT_TRUE(list.IsCurrentRowMarked());
}

TEST_F(DataHelpersTest, RepeatedSearchIsAnsweredFromTheCacheUntilTheListChanges) {
    TCountingList list(&query_);
    list.SetLinkActive(true);
    for (const int id : {2, 4, 6, 8}) {
        GoTo(id);
        list.MarkCurrentRow(true);
    }
    GoTo(7);
    const db::TBookmark seven = query_.Bookmark();
    int index = -1;
    list.comparisons = 0;
    // Row 7 is not marked, so the search returns false and gives the index where it would go:
    // after 2, 4 and 6, which is 3.
    EXPECT_FALSE(list.SearchBookmark(seven, index));
    EXPECT_EQ(index, 3);
    EXPECT_GT(list.comparisons, 0);
    list.comparisons = 0;
    // The same bookmark again, with the list unchanged, is answered with no comparison at all.
    EXPECT_FALSE(list.SearchBookmark(seven, index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.comparisons, 0);
    GoTo(2);
    // Unmarking 2 shifts the insertion point for 7 down to 2, and the next search has to compare
    // again.
    list.MarkCurrentRow(false);
    list.comparisons = 0;
    list.SearchBookmark(seven, index);
    EXPECT_EQ(index, 2);
    EXPECT_GT(list.comparisons, 0);
}

TEST_F(DataHelpersTest, ClearAllAndLinkChangesNotify) {
    TCountingList list(&query_);
    // Before SetLinkActive the link counts as closed, so both marking a row and asking for a
    // bookmark raise Exception.
    EXPECT_THROW(list.MarkCurrentRow(true), Exception);
    try {
        list.CurrentBookmark();
        ADD_FAILURE() << "a closed link gave a bookmark";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
    // Clearing an already empty list notifies nobody.
    list.ClearAll();
    EXPECT_EQ(list.selectionChanges, 0);
    EXPECT_EQ(list.refreshes, 0);
    // Activating the link counts as one selection change.
    list.SetLinkActive(true);
    EXPECT_EQ(list.selectionChanges, 1);
    list.MarkCurrentRow(true);
    // Clearing a list that holds a mark gives one more selection change and one owner refresh.
    list.ClearAll();
    EXPECT_EQ(list.BookmarkCount(), 0);
    EXPECT_EQ(list.selectionChanges, 2);
    EXPECT_EQ(list.refreshes, 1);
}

TEST_F(DataHelpersTest, DeleteRecordsRemovesTheMarkedRows) {
    TCountingList list(&query_);
    list.SetLinkActive(true);
    // With nothing marked, DeleteRecords deletes no record but still reports a selection change.
    list.DeleteRecords();
    EXPECT_EQ(list.selectionChanges, 2); // the link change and the empty deletion
    EXPECT_EQ(query_.RecordCount(), 10);
    for (const int id : {3, 7, 10}) {
        GoTo(id);
        list.MarkCurrentRow(true);
    }
    // The marked rows 3, 7 and 10 leave the data set, which keeps 7 records; the list ends empty
    // and the data set's controls are not left disabled.
    list.DeleteRecords();
    EXPECT_EQ(list.BookmarkCount(), 0);
    EXPECT_EQ(query_.RecordCount(), 7);
    for (const int id : {3, 7, 10})
        EXPECT_FALSE(query_.Locate(QStringLiteral("ID"), id)) << id;
    EXPECT_FALSE(query_.ControlsDisabled());
}

TEST_F(DataHelpersTest, DistinctValuesAreSortedOnceAndLeaveTheCurrentRecord) {
    TDatasetFieldValueListX values;
    values.ChangeDataSet(&query_);
    values.ChangeFieldName(QStringLiteral("NAME"));
    GoTo(6);
    // "A" and "a" are one value.
    const QStringList expected{QString(),           QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    // The empty name sorts first and A and a fold into one entry, so ten rows give six sorted
    // values.
    EXPECT_EQ(values.DistinctValues(), expected);
    // Collecting the values walks the data set but puts the cursor back on record 6.
    EXPECT_EQ(CurrentId(), 6);
    EXPECT_FALSE(values.Obsolete());
    // Moving the cursor keeps the list current; appending f makes it obsolete, and the next
    // request returns seven values.
    query_.Next();
    EXPECT_FALSE(values.Obsolete()); // scrolling changes no values
    query_.AppendRecord({11, QStringLiteral("f")});
    EXPECT_TRUE(values.Obsolete());
    EXPECT_EQ(values.DistinctValues().size(), 7);
    // The request above refreshed the list, and setting the same field name again does not make it
    // obsolete.
    values.ChangeFieldName(QStringLiteral("NAME"));
    EXPECT_FALSE(values.Obsolete());
    // An unknown field gives an empty list that stays obsolete, so the next request tries again.
    values.ChangeFieldName(QStringLiteral("MISSING"));
    EXPECT_TRUE(values.DistinctValues().isEmpty());
    EXPECT_TRUE(values.Obsolete()); // tried again on the next request
}

TEST_F(DataHelpersTest, DistinctValuesWaitWhileARecordIsEdited) {
    TDatasetFieldValueListX values;
    values.ChangeDataSet(&query_);
    values.ChangeFieldName(QStringLiteral("NAME"));
    GoTo(4);
    query_.Edit();
    query_.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("zz"));
    // While record 4 is being edited the list comes back empty, and the edit is left alone: the
    // state stays dsEdit and zz stays typed.
    EXPECT_TRUE(values.DistinctValues().isEmpty());
    EXPECT_EQ(query_.State(), db::dsEdit);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("zz"));
    // After Cancel the six original values return, and the unposted zz is not among them.
    query_.Cancel();
    EXPECT_EQ(values.DistinctValues().size(), 6);
}

} // namespace
} // namespace kx
