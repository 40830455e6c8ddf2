/*
 * Checks TDBComboBoxX: first the pure drop-down size helpers, then an unbound combo on a shown
 * form, then a combo bound to a database field. UseKeys gives three items but only two keys. That
 * turns on key mode, where only keyed items are offered, the value is the chosen item's key and
 * the text is read-only. The unbound cases drive real key, mouse, clipboard and focus events, so
 * the form must be active before they start, and the second control is there to move the focus to.
 * The bound cases check that a chosen key reaches the field and that Delete writes NULL unless the
 * field is required.
 */
#include "grid/controls/dbcomboboxx.h"

#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "tests/platform/db/dbfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Shows and activates the window and waits for it; returns false if it never becomes active, so
// callers can ASSERT on it.
bool ShowFormActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// processEvents lets the focus-in handling run before the next simulated key arrives.
void FocusCombo(QWidget* widget) {
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

TEST(ComboDropDownSize, WidthAndRows) {
    struct Case {
        int boxWidth, widestItem, imageWidth, comboWidth, expected;
    };
    // Negative widths size from the items: 80 + 5 = 85 beats the combo's 50; with a 16 image, 80 +
    // 16 + 4 + 5 = 105. Positive widths are used when wider than the combo, else the combo's
    // width.
    const Case cases[] = {
        {-1, 80, 0, 50, 85},   // the widest item + 5
        {-1, 80, 16, 50, 105}, // + image width + 4
        {-1, 20, 0, 50, 50},   // never narrower than the combo
        {0, 80, 0, 120, 120},  // 0: the combo's width
        {-5, 80, 0, 120, 120}, // below 1 as well
        {200, 80, 0, 120, 200}, {60, 80, 0, 120, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComboDropDownWidth(c.boxWidth, c.widestItem, c.imageWidth, c.comboWidth),
                  c.expected)
            << c.boxWidth << " " << c.widestItem << " " << c.imageWidth;
    // Rows are the smaller of the item count and the wanted rows, but at least one: wanting 0 of 7
    // gives 1.
    EXPECT_EQ(ComboDropDownRows(7, 3), 3);
    EXPECT_EQ(ComboDropDownRows(7, 10), 7);
    EXPECT_EQ(ComboDropDownRows(7, 0), 1);
}

// An unbound combo on a form, with a second control to leave it for.
class UnboundComboTest : public ::testing::Test {
protected:
    // Widgets are owned by form_; the layout gives the combo a real width, and the line edit is
    // the focus target for leaving it.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&form_);
        combo_ = new TDBComboBoxX(&form_);
        other_ = new QLineEdit(&form_);
        layout->addWidget(combo_);
        layout->addWidget(other_);
        ASSERT_TRUE(ShowFormActive(form_));
    }

    // Cherry gets no key, so key mode offers only Apple and Banana.
    void UseKeys() {
        combo_->SetItems(
            {QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("Cherry")});
        combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("2")});
    }

    QWidget form_;
    TDBComboBoxX* combo_;
    QLineEdit* other_;
};

TEST_F(UnboundComboTest, KeyModeOffersOnlyItemsWithKeysAndShowsTheKeysItem) {
    UseKeys();
    EXPECT_TRUE(combo_->KeyMode());
    EXPECT_EQ(combo_->ItemCount(), 2);
    EXPECT_TRUE(combo_->isReadOnly());
    struct Case {
        QVariant value;
        QString text;
        int index;
    };
    // A value that is no key, such as "3", and a null value both show empty text and index -1.
    const Case cases[] = {
        {QStringLiteral("2"), QStringLiteral("Banana"), 1},
        {QStringLiteral("3"), QString(), -1},
        {db::NullVariant(), QString(), -1},
        {QStringLiteral("1"), QStringLiteral("Apple"), 0},
    };
    for (const Case& c : cases) {
        combo_->ApplyValue(c.value);
        EXPECT_EQ(combo_->text(), c.text) << c.value.toString().toStdString();
        EXPECT_EQ(combo_->ItemIndex(), c.index) << c.value.toString().toStdString();
    }
    // A key not among the keys is written back as it came.
    combo_->ApplyValue(QStringLiteral("3"));
    // Although "3" shows nothing, it is kept and returned unchanged rather than as null.
    EXPECT_EQ(combo_->GetValue(), QVariant(QStringLiteral("3")));
}

TEST_F(UnboundComboTest, KeyModeTypingChoosesBackspaceWidensDeleteClears) {
    UseKeys();
    FocusCombo(combo_);
    // Typing B picks the first offered item starting with B, takes its key 2 as the value and
    // selects the part after the typed prefix.
    QTest::keyClick(combo_, Qt::Key_B);
    EXPECT_EQ(combo_->text(), QStringLiteral("Banana"));
    EXPECT_EQ(combo_->ItemIndex(), 1);
    EXPECT_EQ(combo_->GetValue(), QVariant(QStringLiteral("2")));
    EXPECT_EQ(combo_->selectedText(), QStringLiteral("anana"));

    // Backspace changes only the selection, never the text or the item: first to the whole text,
    // then to the one letter checked below.
    QTest::keyClick(combo_, Qt::Key_Backspace);
    EXPECT_EQ(combo_->selectedText(), QStringLiteral("Banana"));
    EXPECT_EQ(combo_->ItemIndex(), 1);
    QTest::keyClick(combo_, Qt::Key_Backspace);
    EXPECT_EQ(combo_->selectedText(), QStringLiteral("a"));
    EXPECT_EQ(combo_->text(), QStringLiteral("Banana"));

    // Cherry has no key: typing c finds nothing and keeps Banana.
    combo_->end(false);
    // end(false) drops the selection and puts the cursor at the end; C then matches no offered
    // item and Banana stays.
    QTest::keyClick(combo_, Qt::Key_C);
    EXPECT_EQ(combo_->ItemIndex(), 1);

    // Delete clears text and index and writes null both to the value and to the link's
    // data-independent value.
    QTest::keyClick(combo_, Qt::Key_Delete);
    EXPECT_EQ(combo_->text(), QString());
    EXPECT_EQ(combo_->ItemIndex(), -1);
    EXPECT_TRUE(db::VarIsNull(combo_->GetValue()));
    EXPECT_TRUE(db::VarIsNull(combo_->DataLink().DataIndependentValue()));
}

TEST_F(UnboundComboTest, ArrowsStepThroughTheItemsFromNone) {
    UseKeys();
    FocusCombo(combo_);
    // Up from no item goes to the last offered item, index 1, not Cherry; the next two Ups stop at
    // 0 instead of wrapping.
    QTest::keyClick(combo_, Qt::Key_Up);
    EXPECT_EQ(combo_->ItemIndex(), 1) << "up from none goes to the last offered item";
    QTest::keyClick(combo_, Qt::Key_Up);
    QTest::keyClick(combo_, Qt::Key_Up);
    EXPECT_EQ(combo_->ItemIndex(), 0);
    // Delete brings the combo back to no item before trying Down.
    QTest::keyClick(combo_, Qt::Key_Delete);
    QTest::keyClick(combo_, Qt::Key_Down);
    EXPECT_EQ(combo_->ItemIndex(), 0) << "down from none goes to the first item";
    // Two more Downs from item 0 stop at the last offered item, index 1.
    QTest::keyClick(combo_, Qt::Key_Down);
    QTest::keyClick(combo_, Qt::Key_Down);
    EXPECT_EQ(combo_->ItemIndex(), 1);
    EXPECT_EQ(combo_->text(), QStringLiteral("Banana"));
}

TEST_F(UnboundComboTest, AnUpDownButtonStepsUpOnItsUpperHalfAndDownOnItsLowerHalf) {
    UseKeys();
    combo_->EditButton().SetStyle(ebsUpDownX);
    // processEvents lets the new button style be laid out before ButtonControl(0) is read and
    // clicked.
    QApplication::processEvents();
    QWidget* button = combo_->ButtonControl(0);
    ASSERT_NE(button, nullptr);
    // Two pixels from the top is the upper half: from no item it steps to the last offered item.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, 2));
    EXPECT_EQ(combo_->ItemIndex(), 1);
    combo_->ApplyValue(db::NullVariant());
    // Near the bottom is the lower half: from no item it steps to the first; neither click opens
    // the list.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(button->width() / 2, button->height() - 3));
    EXPECT_EQ(combo_->ItemIndex(), 0);
    EXPECT_FALSE(combo_->ListVisible());
}

TEST_F(UnboundComboTest, KeyModePasteChoosesTheItemOfTheClipboardText) {
    UseKeys();
    FocusCombo(combo_);
    // The clipboard's "ban" picks Banana although the case differs, and the value becomes its key.
    QApplication::clipboard()->setText(QStringLiteral("ban"));
    QTest::keyClick(combo_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo_->text(), QStringLiteral("Banana"));
    EXPECT_EQ(combo_->GetValue(), QVariant(QStringLiteral("2")));
}

TEST_F(UnboundComboTest, TextModeCompletesAtTheEndOnly) {
    // No keys are set, so any text may be typed and items serve only for completion.
    combo_->SetItems({QStringLiteral("Banana"), QStringLiteral("Apple")});
    FocusCombo(combo_);
    // "ap" completes to Apple with the added "ple" selected, and the index follows the item.
    QTest::keyClicks(combo_, QStringLiteral("ap"));
    EXPECT_EQ(combo_->text(), QStringLiteral("Apple"));
    EXPECT_EQ(combo_->selectedText(), QStringLiteral("ple"));
    EXPECT_EQ(combo_->ItemIndex(), 1);

    combo_->selectAll();
    QTest::keyClicks(combo_, QStringLiteral("xyz"));
    EXPECT_EQ(combo_->ItemIndex(), -1);
    // With the cursor inside the text, q is inserted there and nothing is completed or selected.
    combo_->setCursorPosition(1);
    QTest::keyClick(combo_, Qt::Key_Q);
    EXPECT_EQ(combo_->text(), QStringLiteral("xqyz"));
    EXPECT_EQ(combo_->cursorPosition(), 2);
    EXPECT_FALSE(combo_->hasSelectedText());

    // A full stop replaces the completed part and is not completed itself;
    // a text that is no item is announced and still written.
    QStringList notInList;
    // Collects each text the combo reports as not in the list; the bool argument is left
    // untouched.
    combo_->OnNotInList = [&](QObject*, const QString& text, bool&) { notInList << text; };
    combo_->selectAll();
    // B completes to Banana with "anana" selected; the full stop replaces that selection, giving
    // "B.", which is not completed further.
    QTest::keyClicks(combo_, QStringLiteral("B."));
    EXPECT_EQ(combo_->text(), QStringLiteral("B."));
    EXPECT_EQ(combo_->ItemIndex(), -1);
    // Leaving the combo writes "B." to the link and reports it once through OnNotInList.
    FocusCombo(other_);
    EXPECT_EQ(combo_->DataLink().DataIndependentValue(), QVariant(QStringLiteral("B.")));
    EXPECT_EQ(notInList, QStringList{"B."});
}

TEST_F(UnboundComboTest, TheListDropsDownEnterTakesEscLeaves) {
    UseKeys();
    FocusCombo(combo_);
    std::vector<bool> closed;
    QString queriedWith;
    // Records the text at the moment of the query; the empty result shows the query comes before
    // the item is taken.
    combo_->OnCloseUpQuery = [&](QObject*, bool&) { queriedWith = combo_->text(); };
    combo_->OnCloseUp = [&](QObject*, bool accept) { closed.push_back(accept); };
    // Alt+Down drops the list while the focus stays in the combo, which passes the arrow keys on
    // to the list.
    QTest::keyClick(combo_, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo_->ListVisible());
    TPopupListboxX* list = combo_->PopupList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->RowsFit(), 3);
    EXPECT_GE(list->width(), combo_->width());
    EXPECT_TRUE(combo_->hasFocus());
    // Two Downs from no item reach row 1, and Return takes Banana with its key 2 and closes the
    // list.
    QTest::keyClick(combo_, Qt::Key_Down);
    QTest::keyClick(combo_, Qt::Key_Down);
    QTest::keyClick(combo_, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo_->text(), QStringLiteral("Banana"));
    EXPECT_EQ(combo_->GetValue(), QVariant(QStringLiteral("2")));
    EXPECT_EQ(queriedWith, QString()) << "asked before the item is taken";

    QTest::keyClick(combo_, Qt::Key_Down, Qt::AltModifier);
    // The reopened list starts on the current item's row.
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(combo_, Qt::Key_Up);
    // Escape closes without taking the row moved to, so the item stays 1; OnCloseUp saw accept
    // true, then false.
    QTest::keyClick(combo_, Qt::Key_Escape);
    EXPECT_FALSE(combo_->ListVisible());
    EXPECT_EQ(combo_->ItemIndex(), 1);
    EXPECT_EQ(closed, (std::vector<bool>{true, false}));
}

TEST_F(UnboundComboTest, AClickOnAnItemTakesItAndLeavingClosesTheList) {
    UseKeys();
    FocusCombo(combo_);
    QTest::keyClick(combo_, Qt::Key_Down, Qt::AltModifier);
    TPopupListboxX* list = combo_->PopupList();
    // A click on row 0 takes Apple and closes the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_FALSE(combo_->ListVisible());
    EXPECT_EQ(combo_->GetValue(), QVariant(QStringLiteral("1")));

    QTest::keyClick(combo_, Qt::Key_Down, Qt::AltModifier);
    // Moving the focus away closes the list and leaves the value unchanged.
    FocusCombo(other_);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo_->GetValue(), QVariant(QStringLiteral("1")));
}

TEST_F(UnboundComboTest, KeyModeClickInTheTextOpensAndClosesTheList) {
    UseKeys();
    const QPoint inText = combo_->TextAreaRect().ToQRect().center();
    // In key mode a click in the text opens the list and takes the focus; a second click closes it
    // with no item chosen.
    QTest::mouseClick(combo_, Qt::LeftButton, {}, inText);
    EXPECT_TRUE(combo_->ListVisible());
    EXPECT_TRUE(combo_->hasFocus());
    QTest::mouseClick(combo_, Qt::LeftButton, {}, inText);
    EXPECT_FALSE(combo_->ListVisible());
    EXPECT_EQ(combo_->ItemIndex(), -1);
}

TEST_F(UnboundComboTest, ADragFromTheButtonOrTheTextIntoTheListTakesTheItemUnderTheRelease) {
    UseKeys();
    struct {
        const char* from;
        QWidget* widget;
        QPoint point;
    } const starts[] = {
        {"button", combo_->ButtonControl(0), combo_->ButtonControl(0)->rect().center()},
        {"text", combo_, combo_->TextAreaRect().ToQRect().center()},
    };
    for (const auto& start : starts) {
        // Resets to no item, so each start is judged on its own.
        combo_->ApplyValue(QVariant());
        QTest::mousePress(start.widget, Qt::LeftButton, {}, start.point);
        ASSERT_TRUE(combo_->ListVisible()) << start.from;
        TPopupListboxX* list = combo_->PopupList();
        const QPoint target =
            list->viewport()->mapToGlobal(list->visualItemRect(list->item(1)).center());
        // The pressed widget gets the moves; the release goes where the
        // desktop sends it, to the widget holding the mouse.
        QTest::mouseMove(start.widget, start.widget->mapFromGlobal(target));
        // The move hands the mouse grab to the list viewport; the release is sent to whichever
        // widget holds the grab.
        QWidget* holder = QWidget::mouseGrabber();
        ASSERT_EQ(holder, list->viewport()) << start.from;
        QTest::mouseRelease(holder, Qt::LeftButton, {}, holder->mapFromGlobal(target));
        // Releasing over row 1 takes Banana, closes the list and frees the grab.
        EXPECT_FALSE(combo_->ListVisible()) << start.from;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << start.from;
        EXPECT_EQ(combo_->GetValue(), QVariant(QStringLiteral("2"))) << start.from;
    }
}

TEST_F(UnboundComboTest, TheListWidthFollowsTheBoxAndAResizeIsKept) {
    combo_->SetItems({QStringLiteral("a"),
                      QStringLiteral("an item text that is a good deal wider than the form")});
    // Width -1 sizes the list from the widest item rather than a set width.
    combo_->DropDownBox().Width = -1;
    FocusCombo(combo_);
    combo_->DropDown();
    TPopupListboxX* list = combo_->PopupList();
    const int widest = combo_->fontMetrics().horizontalAdvance(combo_->Items().at(1));
    ASSERT_GT(widest, combo_->width());
    // Widest item plus 5, plus the list frame on both sides.
    EXPECT_EQ(list->width(), widest + 5 + 2 * list->frameWidth());
    EXPECT_EQ(list->RowsFit(), 2);

    // Resizing to 500 wide and one row high, then closing, stores the inner width, 500 less both
    // frames, and 1 row; the next DropDown uses both again.
    list->SetBounds(list->x(), list->y(), 500, list->ItemHeight() + list->BorderHeight());
    combo_->CloseUp(false);
    EXPECT_EQ(combo_->DropDownBox().Width, 500 - 2 * list->frameWidth());
    EXPECT_EQ(combo_->DropDownBox().Rows, 1);
    combo_->DropDown();
    EXPECT_EQ(list->width(), 500);
    EXPECT_EQ(list->RowsFit(), 1);
    combo_->CloseUp(false);
}

TEST_F(UnboundComboTest, TheListOpensUnderTheBoxOnTheShownItem) {
    combo_->SetItems({QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("转账")});
    combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Key "2" shows the second item.
    combo_->ApplyValue(QStringLiteral("2"));
    FocusCombo(combo_);
    combo_->DropDown();
    TPopupListboxX* list = combo_->PopupList();
    // The list opens right under the combo's bottom-left corner, in global coordinates, on the
    // shown item's row.
    EXPECT_EQ(list->pos(), combo_->mapToGlobal(QPoint(0, combo_->height())));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->RowsFit(), 3);
    const QString dir = qEnvironmentVariable("KX_SCREENSHOT_DIR");
    // Set KX_SCREENSHOT_DIR to look at the picture.
    if (dir.isEmpty())
        return;
    // The picture is large enough for the form with the list below it, plus a 20-pixel margin.
    QImage shot(form_.width() + 20, form_.height() + list->height() + 20, QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, form_.grab());
    // The list's position is global, so it is mapped into form coordinates before drawing.
    painter.drawPixmap(form_.mapFromGlobal(list->pos()), list->grab());
    painter.end();
    EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("combo.png"))));
}

// A key combo on the type table's parent code in a fresh data folder.
class BoundComboTest : public db::test::DbTest {
protected:
    void SetUp() override {
        // Inserts one type row whose PRIOR_ID is '02', and the query selects only that row.
        Exec({"INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, "
              "MONEY_TYPE_NAME) VALUES ('0101', '02', '工资')"});
        query_ =
            NewQuery("SELECT * FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = '0101'");
        query_->Open();
        source_ = new db::TDataSource(&form_);
        source_->SetDataSet(query_);
        auto* layout = new QVBoxLayout(&form_);
        combo_ = new TDBComboBoxX(&form_);
        layout->addWidget(combo_);
        combo_->SetItems({QStringLiteral("收入"), QStringLiteral("支出")});
        combo_->SetKeyItems({QStringLiteral("01"), QStringLiteral("02")});
        combo_->SetDataSource(source_);
        // PRIOR_ID holds the key, so the stored '02' shows the second item's text.
        combo_->SetDataField(QStringLiteral("PRIOR_ID"));
        ASSERT_TRUE(ShowFormActive(form_));
    }

    QWidget form_;
    db::TQuery* query_;
    db::TDataSource* source_;
    TDBComboBoxX* combo_;
};

TEST_F(BoundComboTest, TheFieldHoldsTheKeyOfTheChosenItem) {
    EXPECT_EQ(combo_->text(), QStringLiteral("支出"));
    // Choosing item 0 writes its key 01 to the field and puts the query into edit.
    combo_->SelectItem(0);
    EXPECT_EQ(query_->State(), db::dsEdit);
    EXPECT_EQ(query_->FieldByName("PRIOR_ID")->AsString(), QStringLiteral("01"));
    query_->Post();
    EXPECT_EQ(Column("SELECT PRIOR_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE"), QStringList{"01"});

    FocusCombo(combo_);
    // Delete writes NULL to the field; after Post, the IS NULL column reads 1 and the text is
    // empty.
    QTest::keyClick(combo_, Qt::Key_Delete);
    EXPECT_TRUE(query_->FieldByName("PRIOR_ID")->IsNull());
    query_->Post();
    EXPECT_EQ(Column("SELECT PRIOR_ID IS NULL FROM KX_MONEY_INTO_OUT_TYPE_TABLE"),
              QStringList{"1"});
    EXPECT_EQ(combo_->text(), QString());
}

TEST_F(BoundComboTest, DeleteLeavesARequiredFieldAlone) {
    // With the field required, Delete writes nothing: the field keeps 02 and the combo keeps its
    // text.
    query_->FieldByName("PRIOR_ID")->SetRequired(true);
    FocusCombo(combo_);
    QTest::keyClick(combo_, Qt::Key_Delete);
    EXPECT_EQ(query_->FieldByName("PRIOR_ID")->AsString(), QStringLiteral("02"));
    EXPECT_EQ(combo_->text(), QStringLiteral("支出"));
}

} // namespace
} // namespace kx
