#include "frame/controls/dataaware/kxdbedit.h"

#include "core/exceptionhandler.h"
#include "frame/controls/dataaware/kxdbcombobox.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "platform/db/datasets/field.h"
#include "tests/frame/controlsfixture.h"

#include <QInputMethodEvent>
#include <QVBoxLayout>

namespace kx {
namespace {

using test::FocusOn;

// Data-aware boxes over one department row, as an entry window binds them.
class DataBoxesTest : public test::ControlsDbTest {
protected:
    void SetUp() override {
        ui::SetExceptionHandler(HandleApplicationException);
        Exec({"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID, "
              "EDIT_DATE) VALUES ('G001001', 'G001', '财务部', 1, '2007-03-05')"});
        query_ = NewQuery("SELECT * FROM SYS_COMPANY_TABLE", &form_);
        query_->Open();
        source_ = new db::TDataSource(&form_);
        source_->SetAutoEdit(false);
        source_->SetDataSet(query_);

        auto* layout = new QVBoxLayout(&form_);
        name_ = new TKXDBEdit(&form_);
        date_ = new TKXDBComboEdit(&form_);
        note_ = new TKXDBComboBox(&form_);
        other_ = new QLineEdit(&form_);
        for (QWidget* w : std::initializer_list<QWidget*>{name_, date_, note_, other_})
            layout->addWidget(w);
        name_->SetDataSource(source_);
        name_->SetDataField("COMPANY_NAME");
        date_->SetDataSource(source_);
        date_->SetDataField("EDIT_DATE");
        note_->SetDataSource(source_);
        note_->SetDataField("NOTE");
        ASSERT_TRUE(test::ShowActive(form_));
        FocusOn(other_);
    }
    void TearDown() override { ui::SetExceptionHandler(nullptr); }

    void TypeAtEnd(QLineEdit* edit, const QString& text) {
        FocusOn(edit);
        edit->deselect();
        edit->end(false);
        test::TypeText(edit, text);
    }

    QString Stored(const QString& field) { return query_->FieldByName(field)->AsString(); }
    // A box bound to the row's number field 序号, the row being edited.
    TKXDBEdit* OrderBox() {
        auto* order = new TKXDBEdit(&form_);
        form_.layout()->addWidget(order);
        order->SetDataSource(source_);
        order->SetDataField("ORDER_ID");
        query_->FieldByName("ORDER_ID")->SetDisplayLabel("序号");
        query_->Edit();
        return order;
    }

    QWidget form_;
    db::TQuery* query_;
    db::TDataSource* source_;
    TKXDBEdit* name_;
    TKXDBComboEdit* date_;
    TKXDBComboBox* note_;
    QLineEdit* other_;
};

TEST_F(DataBoxesTest, ShowTheFieldAndTakeItsSizeAsByteCap) {
    EXPECT_EQ(name_->text(), "财务部");
    EXPECT_EQ(name_->MaxLength(), 40);
    EXPECT_EQ(date_->text(), "2007-03-05");
    EXPECT_EQ(note_->Text(), "");
}

TEST_F(DataBoxesTest, BrowseStateTakesNoTyping) {
    TypeAtEnd(name_, "x");
    TypeAtEnd(date_, "1");
    FocusOn(note_);
    test::TypeText(note_, "y");
    EXPECT_EQ(name_->text(), "财务部");
    EXPECT_EQ(date_->text(), "2007-03-05");
    EXPECT_EQ(note_->Text(), "");
    EXPECT_EQ(query_->State(), db::dsBrowse);
}

TEST_F(DataBoxesTest, LeavingWritesTheTextIntoTheField) {
    query_->Edit();
    TypeAtEnd(name_, "一科");
    EXPECT_EQ(Stored("COMPANY_NAME"), "财务部");
    FocusOn(note_);
    EXPECT_EQ(Stored("COMPANY_NAME"), "财务部一科");
    test::TypeText(note_, "备注");
    FocusOn(other_);
    EXPECT_EQ(Stored("NOTE"), "备注");
    query_->Post();
    EXPECT_EQ(name_->text(), "财务部一科");
}

TEST_F(DataBoxesTest, ABytesCapStopsChineseTextAtTheColumnSize) {
    query_->Edit();
    name_->SetMaxLength(8);
    TypeAtEnd(name_, "一二");
    EXPECT_EQ(name_->text(), "财务部一");
}

TEST_F(DataBoxesTest, EscapeShowsTheFieldValueAgain) {
    query_->Edit();
    TypeAtEnd(name_, "xx");
    QTest::keyClick(name_, Qt::Key_Escape);
    EXPECT_EQ(name_->text(), "财务部");
    TypeAtEnd(date_, "9");
    QTest::keyClick(date_, Qt::Key_Escape);
    EXPECT_EQ(date_->text(), "2007-03-05");
}

// A text its field refuses does not hold the user in the box: she goes on
// where she was going, and what she types there stays there. The box keeps
// the refused text as typed, also when she comes back to it, and the
// record's write refuses it aloud, brings her back with the text as typed
// and the cursor behind it, and stores nothing of the row.
TEST_F(DataBoxesTest, ARefusedValueStaysInItsBoxUntilTheWriteSaysWhy) {
    const QString refused = QStringLiteral("2007-13-45");
    query_->Edit();
    FocusOn(date_);
    date_->selectAll();
    test::TypeText(date_, refused);
    FocusOn(name_);
    EXPECT_EQ(QApplication::focusWidget(), name_);
    EXPECT_EQ(messages_.texts, QStringList());
    TypeAtEnd(name_, "一科");
    FocusOn(date_);
    EXPECT_EQ(date_->text(), refused);
    FocusOn(other_);
    EXPECT_EQ(date_->text(), refused);
    EXPECT_EQ(name_->text(), "财务部一科");
    EXPECT_EQ(Stored("EDIT_DATE"), "2007-03-05");

    EXPECT_THROW(query_->Post(), std::exception);
    EXPECT_EQ(QApplication::focusWidget(), date_);
    EXPECT_EQ(date_->text(), refused);
    EXPECT_FALSE(date_->hasSelectedText());
    EXPECT_EQ(date_->cursorPosition(), refused.size());
    EXPECT_EQ(query_->State(), db::dsEdit);

    date_->selectAll();
    test::TypeText(date_, "2008-01-02");
    FocusOn(other_);
    query_->Post();
    EXPECT_EQ(Stored("EDIT_DATE"), "2008-01-02");
    EXPECT_EQ(Stored("COMPANY_NAME"), "财务部一科");
}

// A text box bound to a number field is a number box: full-width figures
// are its figures, any other key is kept where it was typed for the
// record's write to refuse by the field's name, and it is typed without an
// input method, which would put its own text over the number.
TEST_F(DataBoxesTest, ATextBoxShowingANumberFieldTakesFiguresOfEveryWidth) {
    TKXDBEdit* order = OrderBox();
    FocusOn(name_);
    EXPECT_TRUE(name_->testAttribute(Qt::WA_InputMethodEnabled));
    FocusOn(order);
    EXPECT_FALSE(order->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(order->ImeName(), "");
    EXPECT_FALSE(order->TypesText());
    EXPECT_TRUE(name_->TypesText());
    order->selectAll();
    test::TypeText(order, "１２");
    FocusOn(other_);
    EXPECT_EQ(Stored("ORDER_ID"), "12");
    FocusOn(order);
    order->selectAll();
    test::TypeText(order, "３a４");
    EXPECT_EQ(order->text(), "3a4");
    QApplication::processEvents();
    EXPECT_EQ(messages_.texts, QStringList());
    FocusOn(other_);
    EXPECT_EQ(Stored("ORDER_ID"), "12");
    EXPECT_THROW(query_->Post(), std::exception);
    EXPECT_EQ(QApplication::focusWidget(), order);
    EXPECT_EQ(order->cursorPosition(), 3);
}

// Should an input method still compose in a number box, what it shows while
// composing never replaces the figures, and its refused text is told as a
// typed key is, the box keeping what it held.
TEST_F(DataBoxesTest, AnInputMethodsTextNeverEmptiesANumberBox) {
    TKXDBEdit* order = OrderBox();
    FocusOn(order);
    order->selectAll();
    test::TypeText(order, "25");
    order->selectAll();
    QInputMethodEvent composing(QStringLiteral("er"), {});
    QApplication::sendEvent(order, &composing);
    EXPECT_EQ(order->text(), "25");
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("而"));
    QApplication::sendEvent(order, &committed);
    EXPECT_EQ(order->text(), "25");
    QApplication::processEvents();
    EXPECT_EQ(messages_.texts, QStringList{"序号是错误的数据：不能输入“而”"});
    FocusOn(other_);
    EXPECT_EQ(Stored("ORDER_ID"), "25");
}

TEST_F(DataBoxesTest, ReadOnlyFollowsTheDataSetState) {
    EXPECT_TRUE(date_->isReadOnly());
    query_->Edit();
    EXPECT_FALSE(date_->isReadOnly());
    query_->Cancel();
    EXPECT_TRUE(date_->isReadOnly());
}

TEST_F(DataBoxesTest, RebindingDropsTheOldFieldsCap) {
    EXPECT_EQ(date_->MaxLength(), 0);
    date_->SetDataField("COMPANY_ID");
    EXPECT_EQ(date_->MaxLength(), 16);
    date_->SetDataField("COMPANY_NAME");
    EXPECT_EQ(date_->MaxLength(), 40);
    EXPECT_EQ(date_->text(), "财务部");
}

} // namespace
} // namespace kx
