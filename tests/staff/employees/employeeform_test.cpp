// The employee list, its entry window and its field layout window, opened
// from the main window's command on a data folder with three departments.

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/options.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "frame/controls/panels/kxtreeview.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/kxfindform.h"
#include "frame/dialogs/pickers/selectdeptform.h"
#include "frame/dialogs/pickers/selectitemform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/db/datasets/field.h"
#include "platform/print/printer.h"
#include "platform/sys/amountreader.h"
#include "staff/employees/editemployeeform.h"
#include "staff/employees/employeeform.h"
#include "staff/registerwindows.h"
#include "staff/slots/employeefields.h"
#include "staff/slots/selectemployeefieldform.h"
#include "staff/slots/setemployeefieldform.h"
#include "tests/core/programfixture.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/numberentry.h"
#include "tests/support/printchooserprobe.h"
#include "tests/support/printedpage.h"
#include "tests/support/tabchain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

// Runs the action on the modal window of that class once it is shown.
template <class Dialog> void OnModal(std::function<void(Dialog*)> action) {
    // The zero-delay timer fires once an event loop runs, which is the modal window's own loop
    // started by the click that follows. This must therefore be called before that click. The
    // window is made active first so that focus and keys go to it.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr)
            << "no modal window "
            << (QApplication::activeModalWidget()
                    ? QApplication::activeModalWidget()->metaObject()->className()
                    : "none");
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        action(dialog);
    });
}

// Chinese text arrives from the input method, not as key presses.
void Type(QWidget* edit, const QString& text) {
    edit->setFocus();
    // Only a line edit has its text selected, so that the commit replaces what it held; other
    // widgets get the commit without a selection.
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

void Grab(QWidget* window, const QString& name) {
    // Screenshots go to kx-screens in the temporary folder, and the list of texts clipped by their
    // widgets must come back empty.
    const QString folder = QDir::temp().filePath(QStringLiteral("kx-screens"));
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + '/' + name + ".png"));
    EXPECT_EQ(test::ClippedTexts(*window), QStringList()) << name.toStdString();
}

// Fixture for the employee windows: user U01 as the system user with a fixed today, and a root
// company with departments 001, its child 001001, and 002.
class EmployeeFormTest : public ::testing::Test {
protected:
    EmployeeFormTest() {
        test::ResetProgramState();
        // Confirmation questions are answered yes, which the deletes rely on.
        messages_.answer = true;
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("张三");
        // The system user sees the set-up button; SetUpIsForTheSystemUserOnly turns this off.
        AppSystemUser = true;
        AppToday = QStringLiteral("2026-12-11");
        RegisterWindows();
        Exec(
            "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
            "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) VALUES ('U01', 2, 3, '是', '是', '是', '是', "
            "'否')");
        Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
             "('G001', 'G002', '岚衡软件有限公司', 1), ('001', 'G001', '研发部', 1), "
             "('001001', '001', '软件组', 1), ('002', 'G001', '财务部', 2)");
        // R1 is in 001, R2 in 001001 and R3 in 002, with order ids 1, 2 and 9.
        Exec("INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
             "EMPLOYEE_NAME, EMPLOYEE_ORDER_ID) VALUES ('001', 'R1', 'E01', '李四', '1'), "
             "('001001', 'R2', 'E02', '王五', '2'), ('002', 'R3', 'E03', '赵六', '9')");
    }
    ~EmployeeFormTest() override {
        // A test may already have closed and deleted the window, in which case the QPointer is
        // null.
        if (window_)
            window_->close();
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TWindowRegistry::Unregister(TEmployeeForm::kFormName);
        test::ResetProgramState();
    }

    void Exec(const QString& sql) { ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)); }
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }

    // Opens the list from the main window's command; the sort chooser that
    // comes up first is cancelled.
    TEmployeeForm* Open() {
        main_ = std::make_unique<TMainForm>();
        // The chooser's answer is queued before the command, since the list opens the chooser
        // modally while it is being opened.
        OnModal<TSelectItemForm>([](TSelectItemForm* chooser) { chooser->reject(); });
        main_->MenuItem("N11")->trigger();
        QCoreApplication::sendPostedEvents();
        window_ = qobject_cast<TEmployeeForm*>(FindWorkingWindow(TEmployeeForm::kFormName));
        // The list is made active so that the key presses the tests send reach it.
        if (window_) {
            QApplication::setActiveWindow(window_);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        }
        return window_;
    }
    void Select(const QString& id) {
        // The first item with that id becomes current; with no match the test fails and the
        // selection stays as it was.
        for (QTreeWidgetItemIterator it(window_->KXTreeView); *it; ++it) {
            if (window_->KXTreeView->GetNodeID(*it) == id) {
                window_->KXTreeView->setCurrentItem(*it);
                return;
            }
        }
        ADD_FAILURE() << "no node " << id.toStdString();
    }
    void Expand(const QString& id) {
        Select(id);
        window_->KXTreeView->currentItem()->setExpanded(true);
    }
    QStringList Listed(const char* column = "EMPLOYEE_ID") {
        // Walking the query moves its cursor, so the record number is put back afterwards; an
        // empty query has none to restore.
        QStringList values;
        TKXQuery* query = window_->Query;
        const int recNo = query->RecNo();
        for (query->First(); !query->Eof(); query->Next())
            values << query->FieldByName(QString::fromLatin1(column))->AsString();
        if (!query->IsEmpty())
            query->SetRecNo(recNo);
        return values;
    }
    QString FooterOf(const QString& fieldName) {
        // Reads footer row 0 of the first column bound to that field; the fallback text matches no
        // expected footer.
        auto* columns = window_->DBGrid1->Columns();
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->GetColumn(i)->FieldName() == fieldName)
                return window_->DBGrid1->GetFooterText(0, columns->GetColumn(i));
        return QStringLiteral("no column");
    }
    void Locate(const QString& employeeId) {
        ASSERT_TRUE(window_->Query->Locate(QStringLiteral("EMPLOYEE_ID"), employeeId));
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    std::unique_ptr<TMainForm> main_;
    QPointer<TEmployeeForm> window_;
};

TEST_F(EmployeeFormTest, AFreshFolderGetsTheDefaultColumnsAndTheSubtreeIsListed) {
    ASSERT_NE(Open(), nullptr);
    // Opening over the fresh folder writes 14 field rows.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE"), "14");
    EXPECT_EQ(window_->SortChoices().Captions.size(), 7);
    EXPECT_EQ(window_->OrderByText, " ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
    EXPECT_TRUE(window_->button_print->isVisible());
    EXPECT_FALSE(window_->button_save->isVisible());
    EXPECT_TRUE(window_->Button_Other->isVisible());
    EXPECT_EQ(window_->Label1->text(), "查找条件：");

    QStringList captions;
    TDBGridColumnsX* columns = window_->DBGrid1->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->GetColumn(i)->Visible())
            captions << columns->GetColumn(i)->Title()->Caption();
    EXPECT_EQ(captions, QStringList({"员工编号", "员工姓名", "任职部门", "性别", "出生日期",
                                     "身份证号", "文化水平", "技术职称", "工作职务", "任职日期",
                                     "联系电话", "养老保险", "医疗保险", "备注", "建档人员",
                                     "建档日期", "修改人员", "修改日期", "排列序号"}));
    // The root lists all three employees, and each row carries its department's name.
    EXPECT_EQ(Listed(), QStringList({"E01", "E02", "E03"}));
    EXPECT_EQ(Listed("COMPANY_DEPT_NAME"), QStringList({"研发部", "软件组", "财务部"}));
    EXPECT_EQ(FooterOf("EMPLOYEE_ID"), "合计:");
    // The footer under the name column counts the rows: 3.
    EXPECT_EQ(FooterOf("EMPLOYEE_NAME"), "3");
    Grab(window_, "employee-list");

    // A department lists its whole subtree: 001 shows E01 and E02, which is in 001001, while
    // 001001 shows only E02.
    Select("001");
    EXPECT_EQ(Listed(), QStringList({"E01", "E02"}));
    Expand("001");
    Select("001001");
    EXPECT_EQ(Listed(), QStringList({"E02"}));
    Select("G001");
    EXPECT_EQ(Listed(), QStringList({"E01", "E02", "E03"}));
}

TEST_F(EmployeeFormTest, AddingNeedsADepartmentAndTheEntryWindowSavesIntoIt) {
    ASSERT_NE(Open(), nullptr);
    // With no department node chosen yet, adding is refused by a message and no entry window
    // opens.
    window_->button_add->click();
    EXPECT_EQ(messages_.Texts(), QStringList({"必须选择一个部门名称节点"}));
    messages_.Clear();

    Select("002");
    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        EXPECT_EQ(entry->HeadLabel->text(), "财务部");
        EXPECT_EQ(entry->ListQuery->State(), db::dsInsert);
        EXPECT_EQ(entry->SlotLabel(3)->text(), "性别");
        // Slot 13 is undefined in the default layout and stays hidden.
        EXPECT_FALSE(entry->SlotLabel(13)->isVisible());
        Grab(entry, "employee-entry");
        // Blanks are no employee number.
        Type(entry->Editor("KXDBEdit_EMPLOYEE_ID"), "   ");
        entry->button_save->click();
        // The refusal keeps the row in insert state so the user can correct it.
        EXPECT_EQ(messages_.Texts(), QStringList({"必须输入员工编号"}));
        EXPECT_EQ(entry->ListQuery->State(), db::dsInsert);
        Type(entry->Editor("KXDBEdit_EMPLOYEE_ID"), "E01");
        Type(entry->Editor("KXDBEdit_EMPLOYEE_NAME"), "钱七");
        entry->button_save->click();
        // The number is taken: the save is refused and the row stays open.
        EXPECT_TRUE(messages_.Texts().contains("员工编号重复"));
        EXPECT_EQ(entry->ListQuery->State(), db::dsInsert);
        Type(entry->Editor("KXDBEdit_EMPLOYEE_ID"), "E10");
        // The apostrophe in O'Neil checks that the text is written as typed.
        Type(entry->Editor("KXDBEdit_EMPLOYEE_TEXT_FIELD2"), "O'Neil");
        entry->button_save->click();
        EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
        entry->button_close->click();
    });
    window_->button_add->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages_.Texts(), QStringList({"必须输入员工编号", "员工编号重复"}));
    // The company is 002 from the chosen department, the creator comes from AppUserName, and the
    // record id has 12 characters; the stored order id is 10.
    EXPECT_EQ(Value("SELECT COMPANY_ID||'/'||EMPLOYEE_NAME||'/'||EMPLOYEE_ORDER_ID||'/'||"
                    "EMPLOYEE_TEXT_FIELD2||'/'||CREATE_NAME||'/'||length(EMPLOYEE_RECORD_ID) FROM "
                    "KX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'E10'"),
              "002/钱七/10/O'Neil/张三/12");
    // The shared check points at no editor once the entry window is gone.
    EXPECT_TRUE(window_->CheckData[0].Control.isNull());
}

// A keyboard user reaches the tree by Tab, chooses a department with the
// arrows and adds an employee into it with F5.
TEST_F(EmployeeFormTest, AnEmployeeIsAddedWithTheKeyboardAlone) {
    ASSERT_NE(Open(), nullptr);
    TKXTreeView* tree = window_->KXTreeView;
    // Tab goes along the tool bar's buttons without a key, then to the tree.
    ASSERT_TRUE(test::TabTo(window_, tree, 5));
    // Down from the root moves to 001, which lists E01 and E02; Right expands it and the next Down
    // reaches 001001.
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Down), tree);
    EXPECT_EQ(Listed(), QStringList({"E01", "E02"}));
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Right), tree);
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Down), tree);
    EXPECT_EQ(Listed(), QStringList({"E02"}));
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Tab), window_->DBGrid1);
    EXPECT_EQ(test::KeyToFocus(Qt::Key_Backtab), tree);

    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        // The heading joins the names along the department's path, parent first.
        EXPECT_EQ(entry->HeadLabel->text(), "研发部软件组");
        ASSERT_EQ(QApplication::focusWidget(), entry->Editor("KXDBEdit_EMPLOYEE_ID"));
        QTest::keyClicks(QApplication::focusWidget(), "E20");
        // Return moves on from the number to the name; F8 saves and F12 closes, as the buttons do.
        EXPECT_EQ(test::KeyToFocus(Qt::Key_Return), entry->Editor("KXDBEdit_EMPLOYEE_NAME"));
        Type(QApplication::focusWidget(), "孙八");
        test::KeyToFocus(Qt::Key_F8);
        EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
        test::KeyToFocus(Qt::Key_F12);
    });
    // F5 on the tree opens the entry window for the current department.
    test::KeyToFocus(Qt::Key_F5);
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages_.Texts(), QStringList());
    // The new employee belongs to the department chosen with the keyboard.
    EXPECT_EQ(Value("SELECT COMPANY_ID||'/'||EMPLOYEE_NAME FROM KX_EMPLOYEE_TABLE WHERE "
                    "EMPLOYEE_ID = 'E20'"),
              "001001/孙八");
}

TEST_F(EmployeeFormTest, EditingMovingAndDeleting) {
    ASSERT_NE(Open(), nullptr);
    Locate("E02");
    OnModal<TEditEmployeeForm>([](TEditEmployeeForm* entry) {
        EXPECT_EQ(entry->ListQuery->State(), db::dsEdit);
        EXPECT_EQ(entry->HeadLabel->text(), "研发部软件组");
        Type(entry->Editor("KXDBEdit_EMPLOYEE_NAME"), "王五五");
        entry->button_save->click();
        entry->button_close->click();
    });
    window_->button_edit->click();
    // Saving an edit writes the editing user's name.
    EXPECT_EQ(Value("SELECT EMPLOYEE_NAME||'/'||EDIT_NAME FROM KX_EMPLOYEE_TABLE WHERE "
                    "EMPLOYEE_ID = 'E02'"),
              "王五五/张三");

    // Moving to the department it is in writes nothing.
    Locate("E03");
    // pick returns a picker action that selects the node with that id and confirms.
    const auto pick = [](const char* id) {
        return [id](TSelectDeptForm* picker) {
            for (QTreeWidgetItemIterator it(picker->KXTreeView); *it; ++it)
                if (picker->KXTreeView->GetNodeID(*it) == QLatin1String(id))
                    picker->KXTreeView->setCurrentItem(*it);
            picker->SureButton->click();
        };
    };
    OnModal<TSelectDeptForm>(pick("002"));
    window_->button_check->click();
    // EDIT_NAME stays NULL, read as '-', so choosing the department the employee is already in
    // writes nothing.
    EXPECT_EQ(
        Value("SELECT ifnull(EDIT_NAME,'-') FROM KX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'E03'"),
        "-");
    OnModal<TSelectDeptForm>(pick("001"));
    window_->button_check->click();
    // Moving writes the new department and the editing user.
    EXPECT_EQ(Value("SELECT COMPANY_ID||'/'||EDIT_NAME FROM KX_EMPLOYEE_TABLE WHERE "
                    "EMPLOYEE_ID = 'E03'"),
              "001/张三");

    // The attachments for R3 let the delete show that their rows go too.
    Exec("INSERT INTO KX_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, "
         "FILE_TITLE_NAME) VALUES ('R3', 'F1', 'a.doc')");
    Exec("INSERT INTO KX_EMPLOYEE_MASTER_PICTURE_TABLE (EMPLOYEE_RECORD_ID, PICTURE_RECORD_ID, "
         "PICTURE_TITLE_NAME) VALUES ('R3', 'G1', 'a.jpg')");
    Locate("E03");
    window_->button_delete->click();
    // The question was asked and answered yes by the fixture, so the employee and the rows in both
    // attachment tables are gone.
    EXPECT_TRUE(messages_.Texts().contains("请确认是否删除 ?"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'E03'"), "0");
    EXPECT_EQ(Value("SELECT (SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE) + (SELECT "
                    "COUNT(*) FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE)"),
              "0");
    EXPECT_EQ(Listed(), QStringList({"E01", "E02"}));
}

// A date the field refuses stops the whole save: the number typed beside it
// is not written either. The reason shows once, the row stays in edit with
// the date as typed and the cursor behind it, and cancel shows the stored
// values again. A key no date holds is kept as typed and refused by the
// box's caption.
TEST_F(EmployeeFormTest, ABadDateSavesNothing) {
    struct TCase {
        const char* typed;
        const char* refusal;
    };
    // The first date cannot exist; the second holds a key that no date has.
    const TCase cases[] = {{"2020-13-45", "请按格式YYYY-MM-DD 输入日期"},
                           {"2026-12-1x", "出生日期是错误的数据：不能输入“x”"}};
    // A stored 5 shows whether the 777 typed beside the date gets written.
    Exec("UPDATE KX_EMPLOYEE_TABLE SET EMPLOYEE_NUMBER_FIELD1 = 5 WHERE EMPLOYEE_ID = 'E02'");
    ASSERT_NE(Open(), nullptr);
    Locate("E02");
    const auto stored = [this] {
        return Value("SELECT printf('%g', "
                     "EMPLOYEE_NUMBER_FIELD1)||'/'||ifnull(EMPLOYEE_DATE_FIELD1,'-') FROM "
                     "KX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'E02'");
    };
    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        auto* number = qobject_cast<QLineEdit*>(entry->Editor("KXDBEdit_EMPLOYEE_NUMBER_FIELD1"));
        auto* date = qobject_cast<QLineEdit*>(entry->Editor("KXDBComboEdit_EMPLOYEE_DATE_FIELD1"));
        ASSERT_TRUE(number && date);
        // The entry window opens with its frame 50 pixels from the top.
        EXPECT_EQ(entry->frameGeometry().top(), 50);
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.typed);
            // The first pass starts in edit from the list's edit button. After a cancel the row is
            // in browse and needs the entry window's own edit button.
            if (entry->ListQuery->State() == db::dsBrowse)
                entry->button_edit->click();
            Type(number, "777");
            // Key by key: a text committed whole is refused where it comes in.
            date->setFocus();
            date->selectAll();
            test::TypeText(date, c.typed);
            messages_.Clear();
            QTest::keyClick(date, Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages_.Texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(entry->ListQuery->State(), db::dsEdit);
            EXPECT_EQ(QApplication::focusWidget(), date);
            EXPECT_EQ(date->text(), c.typed);
            // 10 is the length of each typed date, so the cursor sits behind its last character.
            EXPECT_EQ(date->cursorPosition(), 10);
            // The stored row still reads 5 and no date, so the 777 in the number box went nowhere.
            EXPECT_EQ(stored(), "5/-");
            entry->button_cancel->click();
            QCoreApplication::processEvents();
            EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
            // Cancel shows the stored 5 and an empty date again.
            EXPECT_EQ(number->text(), "5");
            EXPECT_EQ(date->text(), "");
        }
        entry->button_close->click();
    });
    window_->button_edit->click();
    EXPECT_TRUE(shown);
    // After the window closes, nothing from either attempt has been stored.
    EXPECT_EQ(stored(), "5/-");
}

// An employee's amount takes commas as every amount box does; what its cap
// cannot hold and a value below the cent are refused by the box's caption,
// and nothing is written.
TEST_F(EmployeeFormTest, AmountBoxesTakeGroupedAmountsAndRefuseWhatTheyCannotHold) {
    ASSERT_NE(Open(), nullptr);
    Locate("E02");
    const auto stored = [this] {
        return Value("SELECT EMPLOYEE_NUMBER_FIELD1 FROM KX_EMPLOYEE_TABLE WHERE "
                     "EMPLOYEE_ID = 'E02'");
    };
    const QString before = stored();
    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        auto* number = qobject_cast<QLineEdit*>(entry->Editor("KXDBEdit_EMPLOYEE_NUMBER_FIELD1"));
        ASSERT_NE(number, nullptr);
        const auto save = [&](const QString& typed) {
            // A refused save keeps the box's focus and its text: the user
            // types the amount anew over it.
            number->setFocus(Qt::TabFocusReason);
            number->selectAll();
            QTest::keyClicks(number, typed);
            messages_.Clear();
            QTest::keyClick(number, Qt::Key_F8);
            QCoreApplication::processEvents();
        };
        ASSERT_EQ(entry->ListQuery->State(), db::dsEdit);
        // 99,999,999,999.99 has 13 digits, one over the cap of 12.
        save("99,999,999,999.99");
        ASSERT_EQ(messages_.Texts().size(), 1);
        const QString refusal = messages_.Texts().first();
        EXPECT_TRUE(refusal.endsWith("是错误的数据：最多12位数字和小数点"))
            << refusal.toStdString();
        EXPECT_FALSE(refusal.startsWith("EMPLOYEE_")) << "named by its caption";
        EXPECT_EQ(entry->ListQuery->State(), db::dsEdit);
        // The caption is the refusal's text before the reason; the second refusal must name the
        // same box.
        const QString caption = refusal.left(refusal.indexOf("是错误的数据"));
        // 1,234.005 has three decimals, one place below the cent.
        save("1,234.005");
        EXPECT_EQ(messages_.Texts(), QStringList{caption + "是错误的数据：最多2位小数"});
        EXPECT_EQ(entry->ListQuery->State(), db::dsEdit);
        EXPECT_EQ(stored(), before);
        // 12,345,678.91 has 10 digits and 2 decimals, so it saves, and the commas are dropped when
        // it is stored.
        save("12,345,678.91");
        EXPECT_EQ(messages_.Texts(), QStringList());
        EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
        entry->button_close->click();
    });
    window_->button_edit->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored(), "12345678.91");
}

// An employee's amount takes the full-width figures an input method types,
// typed, pasted or committed by the input method, and refuses any other key
// or pasted text by its caption where it comes in; what the box shows is
// what is stored.
TEST_F(EmployeeFormTest, AmountBoxesTakeFiguresOfEveryWidthAndNameWhatTheyRefuse) {
    ASSERT_NE(Open(), nullptr);
    Locate("E02");
    const auto stored = [this] {
        return Value("SELECT EMPLOYEE_NUMBER_FIELD1 FROM KX_EMPLOYEE_TABLE WHERE "
                     "EMPLOYEE_ID = 'E02'");
    };
    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        auto* pension = qobject_cast<QLineEdit*>(entry->Editor("KXDBEdit_EMPLOYEE_NUMBER_FIELD1"));
        ASSERT_NE(pension, nullptr);
        // Each shared case puts a number in by typing or pasting. It checks what the box shows and
        // which refusals name the caption 养老保险, then saves and compares the stored value.
        for (const test::NumberEntryCase& c : test::kNumberEntryCases) {
            SCOPED_TRACE(std::string(c.input) + (c.pasted ? " pasted" : " typed"));
            messages_.Clear();
            entry->button_edit->click();
            ASSERT_EQ(entry->ListQuery->State(), db::dsEdit);
            pension->setFocus(Qt::TabFocusReason);
            test::PutNumber(pension, c);
            EXPECT_EQ(pension->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(messages_.Texts(), test::NumberEntryRefusals("养老保险", c));
            test::SaveNumber(pension, c);
            EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
            EXPECT_DOUBLE_EQ(stored().toDouble(), c.stored);
        }
        // Each misplaced comma is kept as typed and refused at the save, leaving the row in edit
        // and the stored value unchanged; 1,000 then saves as 1000.
        for (const char* text : test::kMisplacedCommas) {
            SCOPED_TRACE(text);
            const QString before = stored();
            messages_.Clear();
            entry->button_edit->click();
            pension->setFocus(Qt::TabFocusReason);
            test::Retype(pension, text);
            EXPECT_EQ(pension->text(), text);
            QTest::keyClick(pension, Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(messages_.Texts(), QStringList{test::MisplacedCommaRefusal("养老保险")});
            EXPECT_EQ(entry->ListQuery->State(), db::dsEdit);
            EXPECT_EQ(stored(), before);
            test::Retype(pension, "1,000");
            QTest::keyClick(pension, Qt::Key_F8);
            QCoreApplication::processEvents();
            EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
            EXPECT_EQ(stored(), "1000");
        }
        // Text an input method commits is judged the same way.
        entry->button_edit->click();
        messages_.Clear();
        // Full-width figures are shown as ordinary ones.
        Type(pension, "４５６");
        EXPECT_EQ(pension->text(), "456");
        // A commit with any refused character is refused as a whole: the box keeps 456 and the
        // message names the character.
        Type(pension, "4元");
        QCoreApplication::processEvents();
        EXPECT_EQ(pension->text(), "456");
        EXPECT_EQ(messages_.Texts(), QStringList{"养老保险是错误的数据：不能输入“元”"});
        entry->button_save->click();
        EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
        entry->button_close->click();
    });
    window_->button_edit->click();
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(stored().toDouble(), 456);
}

// A value refused in one amount box takes nothing with it: leaving the box
// sends the user on to the next one, where what she types stays; the save
// names the refused box, brings her back to it with its text as typed and
// the cursor behind it and stores nothing, and once it holds an amount to
// the cent both amounts are stored as typed.
TEST_F(EmployeeFormTest, ARefusalInOneAmountBoxLeavesTheOthersAsTyped) {
    ASSERT_NE(Open(), nullptr);
    Locate("E02");
    const auto stored = [this] {
        return Value("SELECT ifnull(EMPLOYEE_NUMBER_FIELD1,'NULL')||'/'||"
                     "ifnull(EMPLOYEE_NUMBER_FIELD2,'NULL') FROM KX_EMPLOYEE_TABLE WHERE "
                     "EMPLOYEE_ID = 'E02'");
    };
    // Key by key as they come in, each handled before the next.
    const auto keys = [](const QString& text) {
        for (const QChar c : text) {
            // Each character is sent as its Latin-1 key to whichever widget has focus, so a focus
            // change caused by one key takes effect for the next.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        auto* pension = qobject_cast<QLineEdit*>(entry->Editor("KXDBEdit_EMPLOYEE_NUMBER_FIELD1"));
        auto* medical = qobject_cast<QLineEdit*>(entry->Editor("KXDBEdit_EMPLOYEE_NUMBER_FIELD2"));
        ASSERT_TRUE(pension && medical);
        ASSERT_EQ(entry->ListQuery->State(), db::dsEdit);
        pension->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        keys("1.005");
        // Return leaves the refused amount without a message and moves on to the medical box.
        test::KeyToFocus(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), medical);
        EXPECT_EQ(messages_.Texts(), QStringList());
        keys("100.50");
        EXPECT_EQ(pension->text(), "1.005");
        EXPECT_EQ(medical->text(), "100.50");
        test::KeyToFocus(Qt::Key_F8);
        // The save names only the pension box, though both boxes were typed into.
        EXPECT_EQ(messages_.Texts(), QStringList{"养老保险是错误的数据：最多2位小数"});
        EXPECT_EQ(entry->ListQuery->State(), db::dsEdit);
        EXPECT_EQ(QApplication::focusWidget(), pension);
        EXPECT_EQ(pension->text(), "1.005");
        EXPECT_FALSE(pension->hasSelectedText());
        // 5 is the length of 1.005, so the cursor sits behind the text, and nothing is selected.
        EXPECT_EQ(pension->cursorPosition(), 5);
        EXPECT_DOUBLE_EQ(sys::AmountTextToFloat(medical->text()), 100.5);
        // Neither amount was stored, not even the valid medical one.
        EXPECT_EQ(stored(), "NULL/NULL");
        // Ctrl+A selects the refused text so that 300 replaces it.
        QTest::keyClick(pension, Qt::Key_A, Qt::ControlModifier);
        keys("300");
        test::KeyToFocus(Qt::Key_F8);
        EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
        entry->button_close->click();
    });
    window_->button_edit->click();
    EXPECT_TRUE(shown);
    // Only that one refusal was ever shown.
    EXPECT_EQ(messages_.Texts(), QStringList{"养老保险是错误的数据：最多2位小数"});
    // SQLite prints stored reals with a decimal point, so 300 reads 300.0 and 100.50 reads 100.5.
    EXPECT_EQ(stored(), "300.0/100.5");
}

// An amount emptied on purpose is stored as 0, as a record's amount is, and
// so is one never typed into.
TEST_F(EmployeeFormTest, AnEmptiedAmountIsStoredAsZero) {
    // Pension starts at 5 and medical as NULL: one is emptied by hand, the other is never typed
    // into.
    Exec("UPDATE KX_EMPLOYEE_TABLE SET EMPLOYEE_NUMBER_FIELD1 = 5, EMPLOYEE_NUMBER_FIELD2 = NULL "
         "WHERE EMPLOYEE_ID = 'E02'");
    ASSERT_NE(Open(), nullptr);
    Locate("E02");
    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        auto* pension = qobject_cast<QLineEdit*>(entry->Editor("KXDBEdit_EMPLOYEE_NUMBER_FIELD1"));
        ASSERT_NE(pension, nullptr);
        ASSERT_EQ(entry->ListQuery->State(), db::dsEdit);
        pension->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pension, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pension, Qt::Key_Delete);
        EXPECT_EQ(pension->text(), "");
        test::KeyToFocus(Qt::Key_F8);
        EXPECT_EQ(messages_.Texts(), QStringList());
        EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
        entry->button_close->click();
    });
    window_->button_edit->click();
    EXPECT_TRUE(shown);
    // quote() shows that both were stored as the real 0.0, not as NULL or text.
    EXPECT_EQ(Value("SELECT quote(EMPLOYEE_NUMBER_FIELD1)||'/'||quote(EMPLOYEE_NUMBER_FIELD2) "
                    "FROM KX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = 'E02'"),
              "0.0/0.0");
}

// A double click browses: no row is edited, the pickers stay shut, and
// moving through the rows re-heads the window with each row's department.
TEST_F(EmployeeFormTest, TheEntryWindowBrowsesFromADoubleClick) {
    ASSERT_NE(Open(), nullptr);
    // E03 loses its department so the test can check the empty heading.
    Exec("UPDATE KX_EMPLOYEE_TABLE SET COMPANY_ID = '' WHERE EMPLOYEE_ID = 'E03'");
    // Selecting 001 and then the root changes the current node twice, so the list is read again
    // with E03's blanked department.
    Select("001");
    Select("G001");
    Locate("E01");
    bool shown = false;
    OnModal<TEditEmployeeForm>([&](TEditEmployeeForm* entry) {
        shown = true;
        EXPECT_EQ(entry->ListQuery->State(), db::dsBrowse);
        EXPECT_EQ(entry->HeadLabel->text(), "研发部");
        // In browse, no picker opens for text slot 1.
        EXPECT_FALSE(entry->PickTextField(1));
        // The note editor is laid out at 63,70 and is 738 wide, while the plain editor of text
        // slot 1 is parked below y 1000 and takes no focus.
        EXPECT_EQ(entry->Editor("KXDBEdit_EMPLOYEE_TEXT_NOTE")->geometry(), QRect(63, 70, 738, 20));
        EXPECT_GE(entry->Editor("KXDBEdit_EMPLOYEE_TEXT_FIELD1")->y(), 1000);
        EXPECT_EQ(entry->Editor("KXDBEdit_EMPLOYEE_TEXT_FIELD1")->focusPolicy(), Qt::NoFocus);
        // Next moves to E02 and re-heads the window with its department path; last reaches E03,
        // whose blank department clears the heading.
        entry->button1_next->click();
        EXPECT_EQ(entry->HeadLabel->text(), "研发部软件组");
        // A row without a department clears the heading.
        entry->button1_last->click();
        EXPECT_EQ(entry->HeadLabel->text(), "");
        // Deleting here takes the attachments too.
        entry->button_delete->click();
        entry->button_close->click();
    });
    // The attachment is written before the double click, so it exists when the delete inside the
    // entry window runs.
    Exec("INSERT INTO KX_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, FILE_RECORD_ID, "
         "FILE_TITLE_NAME) VALUES ('R3', 'F1', 'a.doc')");
    // The grid's double-click handler is called directly instead of sending a mouse event.
    window_->DBGrid1->OnDblClick(window_->DBGrid1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages_.Texts(), QStringList({"请确认是否删除 ?"}));
    // Two employees remain and there is no file row, so the delete took R3's attachment with it.
    EXPECT_EQ(Value("SELECT (SELECT COUNT(*) FROM KX_EMPLOYEE_TABLE) + (SELECT COUNT(*) FROM "
                    "KX_EMPLOYEE_MASTER_FILE_TABLE)"),
              "2");
}

TEST_F(EmployeeFormTest, FindingAsksTheSortOrderAgain) {
    ASSERT_NE(Open(), nullptr);
    OnModal<TKXFindForm>([](TKXFindForm* find) {
        find->ComboBox1->SetText("员工姓名");
        find->ComboBox2->SetText("等于");
        find->TextEdit->setText("赵六");
        find->DownButton->click();
        // Confirming the find asks for the sort order again, so that chooser is queued from inside
        // the find window before its OK is clicked; rejecting it keeps the order.
        OnModal<TSelectItemForm>([](TSelectItemForm* chooser) { chooser->reject(); });
        find->SureButton->click();
    });
    window_->button_find->click();
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join(u'|').toStdString();
    EXPECT_EQ(Listed(), QStringList({"E03"}));
    // The label spells out the condition after its prefix.
    EXPECT_EQ(window_->Label1->text(), "查找条件： 员工姓名 等于 赵六");
    EXPECT_EQ(window_->OrderByText, " ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
}

TEST_F(EmployeeFormTest, TheLayoutWindowReloadsTheList) {
    ASSERT_NE(Open(), nullptr);
    OnModal<TSetEmployeeFieldForm>([](TSetEmployeeFieldForm* layout) {
        // The buttons are indexed from 0: index 2 is slot 3 and index 12 is slot 13.
        EXPECT_EQ(layout->SpeedButtons[2]->text(), "性别");
        EXPECT_EQ(layout->SpeedButtons[12]->text(), "未定义");
        EXPECT_EQ(layout->EditorOf("KXDBComboEdit_EMPLOYEE_TEXT_FIELD1")->geometry(),
                  QRect(466, 10, 135, 20));
        Grab(layout, "employee-layout");
        OnModal<TSelectEmployeeFieldForm>([](TSelectEmployeeFieldForm* dialog) {
            EXPECT_EQ(dialog->FieldName, "");
            // The empty slot 13 opens with no field name and with its order preset.
            EXPECT_EQ(dialog->FieldOrder, "13");
            Grab(dialog, "employee-slot");
            Type(dialog->KXEdit1, "籍贯");
            // The new slot is the seventh text field with choice input, and its editor lands in
            // the freed cell at 63,70.
            dialog->KXComboBox1->SetText("7字符字段");
            dialog->KXComboBox2->SetText("选择输入");
            dialog->Button_ok->click();
        });
        layout->SpeedButtons[12]->click();
        EXPECT_EQ(layout->SpeedButtons[12]->text(), "籍贯");
        EXPECT_EQ(layout->EditorOf("KXDBComboEdit_EMPLOYEE_TEXT_FIELD7")->geometry(),
                  QRect(63, 70, 135, 20));
        // Slot 3 cleared: its editor leaves the cell.
        OnModal<TSelectEmployeeFieldForm>([](TSelectEmployeeFieldForm* dialog) {
            // The caption is emptied both through the input method and by clear.
            Type(dialog->KXEdit1, "");
            dialog->KXEdit1->clear();
            dialog->Button_ok->click();
        });
        layout->SpeedButtons[2]->click();
        EXPECT_EQ(layout->SpeedButtons[2]->text(), "未定义");
        // Slot 3's editor is parked below y 1000 once its definition is removed.
        EXPECT_GE(layout->EditorOf("KXDBComboEdit_EMPLOYEE_TEXT_FIELD1")->y(), 1000);
        layout->Button_Close->click();
    });
    window_->Button_Other->click();
    // The row written for the new slot holds its find type and order 13, read joined together.
    EXPECT_EQ(Value("SELECT FIELD_FIND_TYPE||FIELD_ORDER FROM SYS_EMPLOYEE_FIELD_TABLE WHERE "
                    "FIELD_NAME = 'EMPLOYEE_TEXT_FIELD7'"),
              "DT13");
    QStringList captions;
    // The list's field rules are reloaded when the layout window closes: the new caption is there
    // and the removed one is gone.
    for (const TFieldsData& rule : window_->FieldsData)
        captions << rule.DisplayLabel;
    EXPECT_TRUE(captions.contains("籍贯"));
    EXPECT_FALSE(captions.contains("性别"));
}

// Department clicks, closing and a restart leave every column and every
// stored width as it was; the dragged width comes back.
TEST_F(EmployeeFormTest, ColumnWidthsStayPutOverDepartmentClicksAndOpenings) {
    const auto column = [this](const char* fieldName) {
        // Returns the first column bound to the field; on a miss it fails and returns column 0 so
        // the caller still has a column to read.
        TDBGridColumnsX* columns = window_->DBGrid1->Columns();
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->GetColumn(i)->FieldName() == QLatin1String(fieldName))
                return columns->GetColumn(i);
        ADD_FAILURE() << "no column " << fieldName;
        return columns->GetColumn(0);
    };
    const auto stored = [this] {
        return Value("SELECT group_concat(r, ' ') FROM (SELECT FIELD_NAME||'='||FIELD_WIDTH AS r "
                     "FROM SYS_EMPLOYEE_DBGRID_TABLE ORDER BY FIELD_NAME)");
    };
    const auto clickDepartments = [&](int dragged, int name) {
        // Ten clicks pass through the five entries twice, reselecting each department and the
        // root.
        const char* departments[] = {"001", "002", "G001", "001", "002"};
        for (int click = 0; click < 10; ++click) {
            SCOPED_TRACE(click);
            Select(departments[click % 5]);
            EXPECT_NEAR(column("EMPLOYEE_ID")->Width(), dragged, 1);
            EXPECT_NEAR(column("EMPLOYEE_NAME")->Width(), name, 1);
        }
    };
    ASSERT_NE(Open(), nullptr);
    // The width is set through the raw grid column that the data column maps to, as dragging would
    // do.
    window_->DBGrid1->SetColWidths(
        window_->DBGrid1->DataToRawColumn(column("EMPLOYEE_ID")->Index()), 190);
    const int dragged = column("EMPLOYEE_ID")->Width();
    const int name = column("EMPLOYEE_NAME")->Width();
    clickDepartments(dragged, name);
    window_->close();
    // Closing and flushing deferred deletions writes the widths before they are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString widths = stored();
    ASSERT_FALSE(widths.isEmpty());

    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        // Destroying the main window and reopening from a new one stands for a restart of the
        // program.
        main_.reset(); // a restart
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(Open(), nullptr);
        EXPECT_NEAR(column("EMPLOYEE_ID")->Width(), dragged, 1);
        clickDepartments(dragged, name);
        window_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each opening leaves the stored widths exactly as they were after the first close.
        ASSERT_EQ(stored().toStdString(), widths.toStdString());
    }
}

// With the option "员工编号" the number is counted: the first is 00001.
TEST_F(EmployeeFormTest, AutomaticNumbersStartAtOne) {
    SetOption(QStringLiteral("员工编号"), QStringLiteral("是"));
    ASSERT_NE(Open(), nullptr);
    Select("002");
    OnModal<TEditEmployeeForm>([](TEditEmployeeForm* entry) {
        // With the option on, the entry window proposes the number, and a name alone is enough to
        // save.
        EXPECT_EQ(qobject_cast<QLineEdit*>(entry->Editor("KXDBEdit_EMPLOYEE_ID"))->text(), "00001");
        Type(entry->Editor("KXDBEdit_EMPLOYEE_NAME"), "孙八");
        entry->button_save->click();
        entry->button_close->click();
    });
    window_->button_add->click();
    EXPECT_EQ(Value("SELECT EMPLOYEE_NAME FROM KX_EMPLOYEE_TABLE WHERE EMPLOYEE_ID = '00001'"),
              "孙八");
}

// The slot dialog presets its boxes without the category's enabling rule,
// applies the rule when the user picks a category, and takes Esc as OK.
TEST_F(EmployeeFormTest, TheSlotDialogsBoxesFollowTheCategory) {
    // The default field rows are seeded directly, since no list window is opened.
    SeedDefaultEmployeeFields();
    TSelectEmployeeFieldForm dialog;
    dialog.FieldName = "EMPLOYEE_DATE_FIELD2";
    dialog.FieldDisplayName = "任职日期";
    dialog.FieldFindType = "D";
    dialog.FieldOrder = "9";
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // A field of type D with order 9 is preset to the date category with choice input.
    EXPECT_EQ(dialog.KXComboBox1->Text(), "2日期字段");
    EXPECT_EQ(dialog.KXComboBox2->Text(), "选择输入");
    EXPECT_TRUE(dialog.KXComboBox1->isEnabled());
    EXPECT_FALSE(dialog.KXComboBox2->isEnabled());
    // Picking the number category sets direct input and keeps that box disabled; the text category
    // enables it.
    dialog.KXComboBox1->SetText("3数据字段");
    EXPECT_EQ(dialog.KXComboBox2->Text(), "直接输入");
    EXPECT_FALSE(dialog.KXComboBox2->isEnabled());
    dialog.KXComboBox1->SetText("5字符字段");
    EXPECT_TRUE(dialog.KXComboBox2->isEnabled());
    // Esc with an emptied caption removes the slot's definition.
    dialog.KXEdit1->clear();
    dialog.KXEdit1->setFocus();
    QTest::keyClick(dialog.KXEdit1, Qt::Key_Escape);
    // Esc accepts the dialog instead of cancelling it.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FieldDisplayName, "未定义");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = "
                    "'EMPLOYEE_DATE_FIELD2'"),
              "0");

    // The employee number's slot is fixed, so both boxes stay disabled.
    TSelectEmployeeFieldForm key;
    key.FieldName = "EMPLOYEE_ID";
    key.FieldDisplayName = "员工编号";
    key.FieldOrder = "1";
    key.show();
    EXPECT_EQ(key.KXComboBox1->Text(), "编号字段");
    EXPECT_FALSE(key.KXComboBox1->isEnabled());
    EXPECT_FALSE(key.KXComboBox2->isEnabled());
}

TEST_F(EmployeeFormTest, SetUpIsForTheSystemUserOnly) {
    AppSystemUser = false;
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(window_->Button_Other->isVisible());
}

// The list prints through its own catalogue key; the export takes one
// column per print field and has no footer row.
TEST_F(EmployeeFormTest, PrintHandsTheListToTheChooser) {
    // The template folder is the data folder; the scope guard clears it even when an assertion
    // ends the test early.
    AppDataFolder = data_.Folder.Path();
    const auto restore = qScopeGuard([] { AppDataFolder.clear(); });
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(window_->button_print->isEnabled());
    test::ChooserProbe probe(window_->Query);
    // F11 goes to the focus widget, or to the window when nothing in it has focus.
    QTest::keyClick(window_->focusWidget() ? window_->focusWidget() : window_.data(), Qt::Key_F11);
    const test::ChooserSeen& seen = probe.Seen;
    ASSERT_TRUE(seen.Shown);
    // The chooser opens without an owner, and the list's controls are disabled while it is shown;
    // afterwards they are enabled again.
    EXPECT_TRUE(seen.Ownerless);
    EXPECT_TRUE(seen.ListControlsDisabled);
    EXPECT_FALSE(window_->Query->ControlsDisabled());
    EXPECT_EQ(seen.PrintIndex, "EmployeeFormMaster");
    EXPECT_EQ(seen.KindCaption1, "设置员工资料报表(报表模版)");
    EXPECT_EQ(seen.KindCaption2, "");
    EXPECT_EQ(seen.TemplateKind, 1);
    // The chooser gets one master data set line naming this list's query, no detail line and no
    // report data set.
    EXPECT_EQ(seen.DataSetLine1, "M,EmployeeForm.Query");
    EXPECT_EQ(seen.DataSetLine2, "");
    EXPECT_EQ(test::BoundDataSet(seen.DataSetLine1), window_->Query);
    EXPECT_EQ(seen.TemplateDir, data_.Folder.Path());
    EXPECT_EQ(seen.TemplateTable, "");
    EXPECT_EQ(seen.ReportDataSet, nullptr);
    ASSERT_EQ(seen.PrintFieldsM.size(), window_->PrintFields().size());
    EXPECT_EQ(seen.PrintFieldsM.size(), 38u);
    EXPECT_TRUE(seen.ExcelEnabled);
    EXPECT_TRUE(seen.ExcelNumberColumn);
    EXPECT_EQ(seen.ExcelDataSet, window_->Query);
    EXPECT_EQ(seen.ReportName, "员工资料");
    ASSERT_EQ(seen.ExcelFields.size(), 38);
    // The export mirrors the 38 print fields one to one, with names and captions in the same
    // order.
    for (qsizetype i = 0; i < seen.ExcelFields.size(); ++i) {
        const TPrintFields& entry = window_->PrintFields()[static_cast<std::size_t>(i)];
        EXPECT_EQ(seen.ExcelFields[i].FieldName, entry.FieldName) << i;
        EXPECT_EQ(seen.ExcelFields[i].Caption, entry.Caption) << i;
    }
    EXPECT_EQ(test::NamedColumns(seen.ExcelFields).mid(0, 2),
              QStringList({"EMPLOYEE_ID 员工编号", "EMPLOYEE_NAME 员工姓名"}));
    EXPECT_TRUE(seen.ExcelFooters.isEmpty());
    EXPECT_TRUE(probe.Others.isEmpty());
}

// Over a fresh folder the list prints through the template the folder ships
// with, as the catalogue row the first-run set-up writes names it: the PDF
// carries the title, the listed employees and their amounts with no tag
// left unfilled, the preview has a page, and the list keeps its record.
TEST_F(EmployeeFormTest, TheShippedTemplatePrintsAndPreviewsTheList) {
    if (!print::InstalledPrinters().isEmpty())
        GTEST_SKIP() << "print queues are installed";
    test::PdfCapture pdfs;
    AppDataFolder = data_.Folder.Path();
    const auto restore = qScopeGuard([] { AppDataFolder.clear(); });
    // The catalogue row supplies the print id that the chooser must print.
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
         "VALUES ('EmployeeFormMaster', '员工资料', 'M', '200700000010')");
    // E02 gets 1234.5 and E03 gets 100 in the first amount, so with E01 empty the total prints as
    // 1,334.50; the 88 in the second amount prints as 88.00.
    Exec("UPDATE KX_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD6 = '13800138000', "
         "EMPLOYEE_NUMBER_FIELD1 = 1234.5, EMPLOYEE_NUMBER_FIELD2 = 88 WHERE EMPLOYEE_ID = 'E02'");
    Exec("UPDATE KX_EMPLOYEE_TABLE SET EMPLOYEE_NUMBER_FIELD1 = 100 WHERE EMPLOYEE_ID = 'E03'");
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Listed(), QStringList({"E01", "E02", "E03"}));
    // Record 2 is current before printing, and the checks afterwards show it still is.
    window_->Query->SetRecNo(2);

    test::ChooserPrintSeen seen;
    // The next chooser is told to print and then preview, recording what it saw.
    test::PrintAndPreviewInNextChooser(seen);
    QTest::keyClick(window_->focusWidget() ? window_->focusWidget() : window_.data(), Qt::Key_F11);
    ASSERT_TRUE(seen.Shown);
    EXPECT_EQ(seen.PrintCaption, "打印[F11]");
    EXPECT_EQ(seen.PrintedId, "200700000010");
    EXPECT_TRUE(seen.Others.isEmpty()) << seen.Others.join(u'|').toStdString();
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join(u'|').toStdString();
    EXPECT_TRUE(seen.PreviewShown);
    EXPECT_GE(seen.PreviewPages, 1);
    EXPECT_EQ(window_->Query->RecNo(), 2);
    EXPECT_EQ(window_->Query->FieldByName(QStringLiteral("EMPLOYEE_ID"))->AsString(), "E02");

    const QStringList files = pdfs.TakeFiles();
    // Exactly one PDF was captured, the one from the print.
    ASSERT_EQ(files.size(), 1);
    const QString text = test::ReadPdfText(files.front());
    for (const char* expected : {"员工资料", "E01", "王五", "软件组", "13800138000", "1,234.50",
                                 "88.00", "1,334.50", "第1/1页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
            << expected << " not in " << text.toStdString();
    // A tag that found nothing to fill is printed as written.
    for (const char* bracket : {"[", "]", "{", "}", "<", ">"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(bracket))) << text.toStdString();
}

} // namespace
} // namespace kx::staff
