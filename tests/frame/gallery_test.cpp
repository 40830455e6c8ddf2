// Every dialog and a form of the controls drawn to PNG files, to look at
// (set KX_GALLERY_DIR to keep them), with every caption checked to fit its
// control in the installed CJK font.

#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxcomboedit.h"
#include "frame/controls/input/kxedit.h"
#include "frame/controls/panels/kx3dlabel.h"
#include "frame/controls/panels/kxpagecontrol.h"
#include "frame/controls/panels/kxpanel.h"
#include "frame/controls/panels/kxtreeview.h"
#include "frame/controls/panels/radiogroup.h"
#include "frame/controls/panels/weblabel.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "frame/dialogs/finders/findsimpleformdialog.h"
#include "frame/dialogs/finders/kxfindform.h"
#include "frame/dialogs/finders/kxfindsimpleform.h"
#include "frame/dialogs/pickers/dateform.h"
#include "frame/dialogs/pickers/diropenform.h"
#include "frame/dialogs/pickers/selectform.h"
#include "frame/dialogs/pickers/selectimesform.h"
#include "frame/dialogs/pickers/selectitemform.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "frame/dialogs/pickers/selectmonthform.h"
#include "tests/frame/controlsfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/tabchain.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

namespace kx {
namespace {

// Each test shows its dialogs one at a time through Grab, which fails on any clipped caption and
// writes one PNG per dialog into folder_.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With KX_GALLERY_DIR unset, the pictures go to temporary_, a QTemporaryDir removed with
        // the fixture, so only a set variable keeps them. mkpath creates that folder if it is
        // missing.
        folder_ = qEnvironmentVariable("KX_GALLERY_DIR", temporary_.path());
        ASSERT_TRUE(QDir().mkpath(folder_));
    }

    void Grab(QWidget& widget, const QString& name) {
        widget.show();
        // Events are processed after show so the dialog is laid out before its captions are
        // measured and it is grabbed.
        QApplication::processEvents();
        EXPECT_EQ(test::ClippedTexts(widget), QStringList()) << name.toStdString();
        const QPixmap picture = widget.grab();
        EXPECT_TRUE(picture.save(folder_ + u'/' + name + ".png")) << name.toStdString();
        // Hiding after the grab means only one dialog of a test is shown at a time.
        widget.hide();
    }

    QTemporaryDir temporary_;
    QString folder_;
};

// Checks ClippedTexts itself: every control but fits is too small for its caption, and the list
// follows the order in which the children were created.
TEST(ClippedTextsTest, NamesCaptionsWiderThanTheirControl) {
    QWidget window;
    auto* fits = new QLabel("摘要", &window);
    fits->setObjectName("fits");
    fits->resize(200, 20);
    auto* label = new QLabel("查找条件：摘要 相似 办公", &window);
    label->setObjectName("label");
    label->resize(30, 20);
    // The list entry drops the mnemonic ampersand, so 确定(&O) shows up as 确定(O).
    auto* button = new QPushButton("确定(&O)", &window);
    button->setObjectName("button");
    button->resize(20, 20);
    auto* radio = new QRadioButton("按日期排序", &window);
    radio->setObjectName("radio");
    radio->resize(30, 40);
    // The checkbox is wide enough but only 8 pixels tall, so its entry must mention high.
    auto* low = new QCheckBox("按员工编号排序", &window);
    low->setObjectName("low");
    low->resize(300, 8);
    window.show();
    const QStringList clipped = test::ClippedTexts(window);
    ASSERT_EQ(clipped.size(), 4) << clipped.join('\n').toStdString();
    EXPECT_TRUE(clipped[0].startsWith("label "));
    EXPECT_TRUE(clipped[1].startsWith("button \"确定(O)\""));
    EXPECT_TRUE(clipped[2].startsWith("radio "));
    EXPECT_TRUE(clipped[3].startsWith("low ") && clipped[3].contains("high"))
        << clipped[3].toStdString();
}

TEST_F(GalleryTest, SmallDialogs) {
    TDateForm date;
    // Fixed date and month texts keep every picture the same from run to run.
    date.Calendar->setSelectedDate(QDate(2007, 3, 5));
    Grab(date, "dateform");

    TSelectMonthForm month;
    month.MonthText = "2007年03月";
    Grab(month, "selectmonthform");

    TSelectItemForm items;
    items.setWindowTitle("排序方式选择");
    for (const QString item : {"按日期排序", "按编号排序", "按金额排序"})
        items.RadioGroup->AddItem(item);
    Grab(items, "selectitemform");

    TSelectItemQueryForm two;
    two.RadioGroup->AddItem("不打印序号");
    two.RadioGroup->AddItem("打印序号");
    Grab(two, "selectitemqueryform");

    TSelectForm rows;
    Grab(rows, "selectform");

    TDirOpenForm folders;
    Grab(folders, "diropenform");

    TSelectImesForm imes;
    Grab(imes, "selectimesform");
}

// Tab goes round each small dialog as it reads, reaching every button that
// shows no key, and every stop shows that it has the focus.
TEST_F(GalleryTest, TabReachesEveryButtonOfTheSmallDialogs) {
    // walk stops at once if the dialog cannot be made active. Each later check returns a list of
    // offenders, so an empty list passes, and the dialog is hidden before the next one is shown.
    const auto walk = [](QWidget& dialog, const char* name) {
        ASSERT_TRUE(test::ShowActive(dialog)) << name;
        const QList<QWidget*> chain = test::TabChain(&dialog);
        EXPECT_FALSE(chain.isEmpty()) << name;
        EXPECT_EQ(test::ButtonsOffTheChain(dialog, chain), QStringList()) << name;
        EXPECT_EQ(test::StepsAgainstTheScreen(dialog, chain), QStringList()) << name;
        EXPECT_EQ(test::StopsWithoutFocusLook(&dialog, chain), QStringList()) << name;
        dialog.hide();
    };
    // The dialogs are filled as in SmallDialogs so the walked chains match the grabbed pictures.
    TDateForm date;
    date.Calendar->setSelectedDate(QDate(2007, 3, 5));
    walk(date, "dateform");
    TSelectMonthForm month;
    walk(month, "selectmonthform");
    TSelectItemForm items;
    for (const QString item : {"按日期排序", "按编号排序", "按金额排序"})
        items.RadioGroup->AddItem(item);
    walk(items, "selectitemform");
    TSelectItemQueryForm two;
    two.RadioGroup->AddItem("不打印序号");
    two.RadioGroup->AddItem("打印序号");
    walk(two, "selectitemqueryform");
    TSelectForm rows;
    walk(rows, "selectform");
    TDirOpenForm folders;
    walk(folders, "diropenform");
    TSelectImesForm imes;
    walk(imes, "selectimesform");
}

TEST_F(GalleryTest, FindWindows) {
    // One text rule on MONEY_TEXT, labelled 摘要, gives the find forms a field to offer.
    TFieldsDataArray rules;
    TFieldsData text;
    text.FieldName = "MONEY_TEXT";
    text.DisplayLabel = "摘要";
    text.FindKind = "T";
    text.TypeCode = "C";
    rules.Append(text);
    TFindFormDialog multi;
    multi.SetFieldsData(rules);
    multi.Color = ui::clWhite;
    multi.FieldSetTag = "GQueryFieldData";
    TKXFindForm* form = multi.Form();
    // The form is shown before its controls are filled and DownButton is clicked, so the grab
    // records the state after that click.
    form->show();
    form->ComboBox1->SetText("摘要");
    form->ComboBox2->SetText("相似");
    form->TextEdit->setText("办公");
    form->DownButton->click();
    Grab(*form, "kxfindform");

    TFindSimpleFormDialog simple;
    simple.SetFieldsData(rules);
    // The simple form is grabbed straight after taking the same rules, with no condition filled
    // in.
    Grab(*simple.Form(), "kxfindsimpleform");
}

// Places one of each control on a 460 x 330 window, so a single picture, checked for clipped
// captions like the dialogs, shows them all.
TEST_F(GalleryTest, Controls) {
    QWidget window;
    window.resize(460, 330);
    auto* panel = new TKXPanel(&window);
    panel->setGeometry(8, 8, 440, 60);
    panel->SetCaption("资金借贷记录");
    auto* title = new TKX3DLabel(&window);
    title->SetCaption("查找条件：摘要 相似 办公");
    title->move(16, 76);
    auto* link = new TWebLabel(&window);
    link->setText("mailto:support@example.org");
    link->move(260, 76);
    auto* edit = new TKXEdit(&window);
    edit->setGeometry(16, 100, 140, 21);
    edit->setText("1234.50");
    auto* combo = new TKXComboBox(&window);
    combo->setGeometry(164, 100, 120, 21);
    combo->addItems({"现金", "银行"});
    auto* button = new TKXComboEdit(&window);
    button->setGeometry(292, 100, 150, 21);
    button->SetGlyphKind(gkEllipsis);
    button->setText("2007-03-05");
    auto* tree = new TKXTreeView(&window);
    tree->setGeometry(16, 130, 200, 190);
    tree->RootID = "G001";
    tree->RootName = "总公司";
    // BuildTree makes the root from RootID and RootName, so the first top-level item exists for
    // AddNode to hang 财务部 under, and that child is then made current.
    tree->BuildTree();
    tree->AddNode(tree->topLevelItem(0), "财务部", "G001001");
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    auto* pages = new TKXPageControl(&window);
    pages->setGeometry(224, 130, 220, 190);
    pages->addTab(new QWidget, "用户");
    pages->addTab(new QWidget, "权限");
    Grab(window, "controls");
}

} // namespace
} // namespace kx
