// The record editor and the pick list, shown over a list window's query as
// the list windows show them.

#include "frame/forms/kxapppopform.h"
#include "frame/forms/kxbasepopeditshowform.h"

#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "grid/gridunit.h"
#include "platform/db/datasets/field.h"
#include "tests/frame/controlsfixture.h"
#include "tests/frame/kxqueryfixture.h"
#include "tests/support/tabchain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace kx {
namespace {

// An editor of the in/out records with one edit box for the note.
class NoteEditor : public TKXBasePopEditShowForm {
public:
    // The edit box is laid out in Panel1 and bound to the form's own data source, so it shows and
    // edits the row of whatever query the form is given.
    explicit NoteEditor(QWidget* owner)
        : TKXBasePopEditShowForm(owner), NoteEdit(new TKXDBEdit(Panel1)) {
        (new QVBoxLayout(Panel1))->addWidget(NoteEdit);
        NoteEdit->SetDataSource(DS);
        NoteEdit->SetDataField("MONEY_TEXT_NOTE");
    }
    TKXDBEdit* NoteEdit;
};

// A pick list of the in/out subjects.
class SubjectList : public TKXAppPopForm {
public:
    // Owns no query setup of its own until shown.
    explicit SubjectList(QWidget* owner) : TKXAppPopForm(owner) {}

protected:
    // The base show step runs first; only then is the query pointed at its database and the
    // subject table and opened.
    void FormShow() override {
        TKXAppPopForm::FormShow();
        Query->SetDatabaseName("RUReravezDataBase");
        Query->SetTableName("KX_MONEY_INTO_OUT_TYPE_TABLE");
        Query->OpenQuery();
    }
};

// Grid unit start and end bracket every test, and forms that queued their own deletion are
// destroyed before the grid unit ends.
class PopFormsTest : public test::KXQueryTest {
protected:
    PopFormsTest() { StartGridUnit(); }
    ~PopFormsTest() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EndGridUnit();
    }

    // The list query and the rights are set before show, so the buttons follow the rights copied
    // in. The wait for activation makes later key presses reach the editor.
    NoteEditor* ShowEditor(TKXQuery* list, const TRights& rights) {
        auto* editor = TKXFormEvents::Create<NoteEditor>(&window_);
        editor->ListQuery = list;
        editor->Rights = rights;
        editor->show();
        QApplication::setActiveWindow(editor);
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
        return editor;
    }
    // The key goes to the focused control when it belongs to this window; otherwise it goes to the
    // window's remembered focus widget or to the window itself.
    static void Press(QWidget* window, Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, key);
    }
    // Only the add right is set, which alone enables add, edit and delete in the editor.
    static TRights AddRights() {
        TRights rights;
        rights.Add = true;
        return rights;
    }
};

// No rights leaves add, edit, delete and print disabled and F5 leaves the list browsing; the print
// right enables only print; the add right enables all three edit buttons and F5 inserts.
// CancelRecord returns the shared list to browsing before the next case.
TEST_F(PopFormsTest, EditorButtonsFollowTheRightsTheCallerCopiedIn) {
    TKXQuery* list = MoneyQuery();
    list->OpenQuery();
    TRights printOnly;
    printOnly.Print = true;
    struct Case {
        TRights rights;
        bool edit;
        bool print;
    };
    for (const Case& c : {Case{TRights{}, false, false}, Case{printOnly, false, true},
                          Case{AddRights(), true, false}}) {
        NoteEditor* editor = ShowEditor(list, c.rights);
        EXPECT_EQ(editor->Button_add->isEnabled(), c.edit);
        EXPECT_EQ(editor->button_edit->isEnabled(), c.edit);
        EXPECT_EQ(editor->button_delete->isEnabled(), c.edit);
        EXPECT_EQ(editor->Button_Print->isEnabled(), c.print);
        Press(editor, Qt::Key_F5);
        EXPECT_EQ(list->State(), c.edit ? db::dsInsert : db::dsBrowse);
        list->CancelRecord();
        delete editor;
    }
}

// While the row is being edited, closing is refused with a message and the editor stays visible.
// F8 saves, and the typed text reaches the database. F12 closes with a rejected result. The list
// query stays open after the deferred deletes, because the editor doesn't close a query it was
// handed.
TEST_F(PopFormsTest, EditorSavesTheTypedTextAndStaysOpenWhileEditing) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    TKXQuery* list = MoneyQuery();
    list->OpenQuery();
    NoteEditor* editor = ShowEditor(list, AddRights());

    Press(editor, Qt::Key_F6);
    ASSERT_EQ(list->State(), db::dsEdit);
    editor->NoteEdit->setFocus();
    QTest::keyClicks(editor->NoteEdit, "abc");
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(messages_.Texts(), QStringList{"必须先按“保存”或“取消”按钮后才能关闭窗口"});

    Press(editor, Qt::Key_F8);
    EXPECT_EQ(list->State(), db::dsBrowse);
    EXPECT_EQ(Value("SELECT MONEY_TEXT_NOTE FROM KX_INTO_OUT_MONEY_TABLE"), "abc")
        << "the edit box hands its text over before the row is saved";

    Press(editor, Qt::Key_F12);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list->Active()) << "the caller's query is the caller's";
    delete editor;
}

// On an empty list, moving is silent, but OK reports that a row must be chosen and keeps the
// editor open. With two rows, moving past either end gives one message each, and OK accepts with
// the list left on the last row.
TEST_F(PopFormsTest, EditorMovesThroughTheListAndOkNeedsARow) {
    TKXQuery* list = MoneyQuery();
    list->OpenQuery();
    NoteEditor* editor = ShowEditor(list, AddRights());
    editor->button1_prior->click();
    EXPECT_TRUE(messages_.Texts().isEmpty()) << "an empty list moves silently";
    Press(editor, Qt::Key_F3);
    EXPECT_EQ(messages_.Texts(), QStringList{"必须选择一个记录"});
    EXPECT_TRUE(editor->isVisible());
    delete editor;

    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    AddMoneyRecord("2", "200703000002", "001", 20, "未审核");
    // Reopening makes the two new rows part of the list.
    list->CloseQuery();
    list->OpenQuery();
    messages_.Clear();
    editor = ShowEditor(list, AddRights());
    editor->button1_prior->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"已到第一个纪录"});
    editor->button1_last->click();
    editor->button1_next->click();
    EXPECT_EQ(messages_.Texts(), QStringList({"已到第一个纪录", "已到最后一个纪录"}));
    Press(editor, Qt::Key_F3);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(list->FieldByName("MONEY_RECORD_ID")->AsString(), "2");
    delete editor;
}

// ShowModal runs its own loop, so the click is queued to happen inside it, and the loop returns
// the accepted result.
TEST_F(PopFormsTest, ShownModallyTheEditorReturnsOk) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    TKXQuery* list = MoneyQuery();
    list->OpenQuery();
    auto* editor = TKXFormEvents::Create<NoteEditor>(&window_);
    editor->ListQuery = list;
    QTimer::singleShot(0, editor, [editor] { editor->button_Ok->click(); });
    EXPECT_EQ(editor->ShowModal(), QDialog::Accepted);
    delete editor;
}

// After FormCreate adding is allowed while print is not, and the grid has the focus. F3 accepts
// and leaves the query on the row chosen last.
TEST_F(PopFormsTest, PickListReturnsTheChosenRowWithF3) {
    AddSubject("001", "", "现金", 1);
    AddSubject("002", "", "银行", 2);
    auto* list = TKXFormEvents::Create<SubjectList>(&window_);
    list->show();
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    EXPECT_TRUE(list->button_add->isEnabled()) << "adding is allowed after FormCreate";
    EXPECT_FALSE(list->Button_Print->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(list->DBGrid));

    list->Query->Last();
    Press(list, Qt::Key_F3);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->result(), QDialog::Accepted);
    EXPECT_EQ(list->Query->FieldByName("MONEY_TYPE_ID")->AsString(), "002");
    delete list;
}

// The print right set before show enables print. While editing, the close button is disabled and a
// close is refused with one message. F9 cancels the edit and F12 then closes.
TEST_F(PopFormsTest, PickListRefusesToCloseWhileEditingWithOneMessage) {
    AddSubject("001", "", "现金", 1);
    auto* list = TKXFormEvents::Create<SubjectList>(&window_);
    list->Rights.Print = true;
    list->show();
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    EXPECT_TRUE(list->Button_Print->isEnabled());
    Press(list, Qt::Key_F6);
    ASSERT_EQ(list->Query->State(), db::dsEdit);
    EXPECT_FALSE(list->button_close->isEnabled());
    list->close();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(messages_.Texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    Press(list, Qt::Key_F9);
    Press(list, Qt::Key_F12);
    EXPECT_FALSE(list->isVisible());
    delete list;
}

// The button bars are no stops of their own: Tab goes through the editor's
// box and every enabled button, and through the pick list's grid and
// buttons, each stop showing the focus.
TEST_F(PopFormsTest, TabReachesEveryButtonAndEachStopShowsTheFocus) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    TKXQuery* list = MoneyQuery();
    list->OpenQuery();
    NoteEditor* editor = ShowEditor(list, AddRights());
    // Collects the stops Tab visits in the editor, starting from its current focus.
    QList<QWidget*> chain = test::TabChain(editor);
    EXPECT_FALSE(chain.contains(editor->Panel2));
    EXPECT_TRUE(chain.contains(editor->NoteEdit));
    EXPECT_TRUE(chain.contains(editor->button1_last));
    // Each helper returns the names of offending widgets, so an empty list passes.
    EXPECT_EQ(test::ButtonsOffTheChain(*editor, chain), QStringList());
    EXPECT_EQ(test::StepsAgainstTheScreen(*editor, chain), QStringList());
    EXPECT_EQ(test::StopsWithoutFocusLook(editor, chain), QStringList());
    delete editor;

    AddSubject("001", "", "现金", 1);
    auto* pick = TKXFormEvents::Create<SubjectList>(&window_);
    // Fails the test if the pick list doesn't come up active.
    ASSERT_TRUE(test::ShowActive(*pick));
    chain = test::TabChain(pick);
    EXPECT_FALSE(chain.contains(pick->Panel2));
    EXPECT_TRUE(chain.contains(pick->DBGrid));
    EXPECT_EQ(test::ButtonsOffTheChain(*pick, chain), QStringList());
    EXPECT_EQ(test::StepsAgainstTheScreen(*pick, chain), QStringList());
    EXPECT_EQ(test::StopsWithoutFocusLook(pick, chain), QStringList());
    delete pick;
}

// Each push button must be at least the width of its caption plus 8 pixels.
TEST_F(PopFormsTest, ButtonCaptionsFit) {
    TKXQuery* list = MoneyQuery();
    list->OpenQuery();
    NoteEditor* editor = ShowEditor(list, AddRights());
    auto* pick = TKXFormEvents::Create<SubjectList>(&window_);
    pick->show();
    // The casts give the initializer list a single element type.
    for (QWidget* form : {static_cast<QWidget*>(editor), static_cast<QWidget*>(pick)}) {
        for (QPushButton* button : form->findChildren<QPushButton*>())
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                << button->objectName().toStdString();
    }
    delete pick;
    delete editor;
}

} // namespace
} // namespace kx
