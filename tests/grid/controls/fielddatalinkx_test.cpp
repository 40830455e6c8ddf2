/*
 * Tests a field data link in two modes. With no data source and no field name, it keeps its own
 * value and answers edit requests itself. Bound to a live query, it reads and writes that query's
 * fields. TControlLog hooks the three callbacks a control would receive, so each test can count
 * the notifications. The bound fixture creates a one-row table and opens a live query over it, and
 * each bound test sets the data source before the field name.
 */
#include "grid/controls/fielddatalinkx.h"

#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/dberrors.h"
#include "tests/platform/db/dbfixture.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using db::TQuery;

// Counts what the link tells its control.
struct TControlLog {
    int dataChanges = 0;
    int editingChanges = 0;
    int updates = 0;
    // The lambdas capture this, so the log must stay alive for as long as the link can still call
    // them.
    void Attach(TFieldDataLinkX& link) {
        link.OnDataChange = [this](TFieldDataLinkX*) { ++dataChanges; };
        link.OnEditingChange = [this](TFieldDataLinkX*) { ++editingChanges; };
        link.OnUpdateData = [this](TFieldDataLinkX*) { ++updates; };
    }
};

TEST(FieldDataLinkX, WithoutSourceAndNameItKeepsTheValueItself) {
    TFieldDataLinkX link;
    TControlLog log;
    log.Attach(link);
    // A fresh link with neither source nor name counts as data independent, active and modifiable,
    // and its own value starts as null.
    EXPECT_TRUE(link.DataIndependent());
    EXPECT_TRUE(link.IsActive());
    EXPECT_TRUE(link.CanModify());
    EXPECT_TRUE(db::VarIsNull(link.DataIndependentValue()));

    // In independent mode SetText stores the text as the link's own value and raises exactly one
    // data change.
    link.SetText(QStringLiteral("abc"));
    EXPECT_EQ(link.DataIndependentValue(), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(log.dataChanges, 1);
    // SetValue keeps the variant's type: an int stays an int and is not turned into text.
    link.SetValue(42);
    EXPECT_EQ(link.DataIndependentValue().metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(link.DataIndependentValue(), QVariant(42));

    // Edit succeeds with no data set behind the link and reports one editing change.
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(log.editingChanges, 1);
    // After Modified, UpdateRecord writes through OnUpdateData once, leaves editing and clears the
    // modified flag, so the second call finds nothing to write.
    link.Modified();
    link.UpdateRecord();
    EXPECT_EQ(log.updates, 1);
    EXPECT_FALSE(link.Editing());
    EXPECT_FALSE(link.IsModified());
    link.UpdateRecord(); // nothing modified: nothing to write
    EXPECT_EQ(log.updates, 1);

    // A read-only link refuses Edit and raises no editing change, so the count stays at one.
    link.SetReadOnly(true);
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(log.editingChanges, 1);
}

// Creates LINK_TEST holding the single row (1, 'x') and opens a live SELECT over it, so the tests
// can edit that row through the link; source_ wraps the query.
class BoundLinkTest : public db::test::DbTest {
protected:
    BoundLinkTest() {
        TQuery create;
        create.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        create.SQL().SetText(QStringLiteral("CREATE TABLE LINK_TEST (A INTEGER, B VARCHAR(8))"));
        create.ExecSQL();
        create.SQL().SetText(QStringLiteral("INSERT INTO LINK_TEST VALUES (1, 'x')"));
        create.ExecSQL();
        query_.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_.SetRequestLive(true);
        query_.SQL().SetText(QStringLiteral("SELECT * FROM LINK_TEST"));
        query_.Open();
        source_.SetDataSet(&query_);
    }

    TQuery query_;
    db::TDataSource source_;
};

TEST_F(BoundLinkTest, SeveralFieldsTakeAListOrNull) {
    TFieldDataLinkX link;
    // With MultiFields on, the name A;B binds two fields at once.
    link.SetMultiFields(true);
    link.SetDataSource(&source_);
    link.SetFieldName(QStringLiteral("A;B"));
    EXPECT_FALSE(link.DataIndependent());
    ASSERT_EQ(link.FieldsCount(), 2);
    EXPECT_TRUE(link.IsActive());
    // The query is put into edit mode first, so the link's writes land in the current record.
    query_.Edit();
    // A list value is spread over the bound fields in order: 7 goes to A and y goes to B.
    link.SetValue(QVariantList{7, QStringLiteral("y")});
    EXPECT_EQ(query_.FieldByName(QStringLiteral("A"))->AsInteger(), 7);
    EXPECT_EQ(query_.FieldByName(QStringLiteral("B"))->AsString(), QStringLiteral("y"));
    // A single null value clears every bound field.
    link.SetValue(db::NullVariant());
    EXPECT_TRUE(query_.FieldByName(QStringLiteral("A"))->IsNull());
    EXPECT_TRUE(query_.FieldByName(QStringLiteral("B"))->IsNull());
    // A plain scalar is neither a list nor null and cannot be spread over two fields, so it raises
    // a database error.
    EXPECT_THROW(link.SetValue(5), db::EDatabaseError);
}

TEST_F(BoundLinkTest, OneFieldFollowsTheDataSet) {
    QWidget control;
    control.setObjectName(QStringLiteral("NameEdit"));
    // The control's object name becomes the prefix of the error message checked below.
    TFieldDataLinkX link(&control);
    TControlLog log;
    log.Attach(link);
    link.SetDataSource(&source_);
    link.SetFieldName(QStringLiteral("B"));
    ASSERT_NE(link.Field(), nullptr);
    // On a bound link Edit puts the query itself into dsEdit.
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(query_.State(), db::dsEdit);
    // Text set through the link goes straight into field B of the current record.
    link.SetText(QStringLiteral("typed"));
    EXPECT_EQ(query_.FieldByName(QStringLiteral("B"))->AsString(), QStringLiteral("typed"));

    // An unknown name raises an error of the form "control name: Field 'name' not found".
    try {
        link.SetFieldName(QStringLiteral("NOPE"));
        ADD_FAILURE() << "an unknown field was bound";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("NameEdit: Field 'NOPE' not found"));
    }
    // The failed rename keeps the earlier binding to B.
    EXPECT_EQ(link.FieldsCount(), 1); // the fields stay as they were

    // Clearing source and name makes the link keep its own value again.
    link.SetDataSource(nullptr);
    // With both source and name cleared the link is independent again, and its own value starts
    // over at null instead of keeping the last field value.
    link.SetFieldName(QString());
    EXPECT_TRUE(link.DataIndependent());
    EXPECT_TRUE(db::VarIsNull(link.DataIndependentValue()));
}

} // namespace
} // namespace kx
