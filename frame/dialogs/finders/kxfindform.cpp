/*
 * Builds the multi-condition find window on top of TFindWindow's field, relation and value boxes.
 * Each press of the down button turns the chosen field, relation and value into a SQL piece, its
 * bound values and a readable line, kept in three parallel lists (conditions_, values_ and the
 * rows of ListBox1) that must stay aligned index by index. The remove button deletes one row from
 * all three, and OK strips the joiner from the first piece before accepting. Places are named from
 * placesNamed_, which only ClearConditions sets back to zero.
 */
#include "frame/dialogs/finders/kxfindform.h"

#include "core/messages.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxedit.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/selectionfocus.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kx {

TKXFindForm::TKXFindForm(QWidget* parent)
    : TFindWindow(false, 273, parent), GroupBox1(new QGroupBox(Panel2)),
      AndButton(new QRadioButton(QStringLiteral("并且"), GroupBox1)),
      OrButton(new QRadioButton(QStringLiteral("或者"), GroupBox1)),
      DownButton(new QPushButton(QStringLiteral("增加"), Panel1)),
      ClearButton(new QPushButton(QStringLiteral("清除"), Panel1)),
      ListBox1(new QListWidget(this)) {
    Panel1->setGeometry(0, 0, 427, 138);
    Panel2->setGeometry(0, 0, 427, 91);
    GroupBox1->setGeometry(8, 48, 408, 33);
    (new QLabel(QStringLiteral("查找逻辑"), GroupBox1))->move(8, 13);
    AndButton->move(84, 10);
    OrButton->move(259, 10);
    DownButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    ClearButton->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    int left = 24;
    // The buttons sit in one row, 75 wide from x 24, so the fifth, CloseButton, ends at 24 + 5 ×
    // 75 = 399 inside the 427-wide panel; with autoDefault off, a focused button does not become
    // the one Enter presses.
    for (QPushButton* button : {DownButton, ClearButton, SureButton, AllDataButton, CloseButton}) {
        button->setGeometry(left, 98, 75, 25);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        left += 75;
    }
    // Remove waits for a chosen line and OK for a first condition; SelectItem and DownButtonClick
    // turn them on.
    ClearButton->setEnabled(false);
    SureButton->setEnabled(false);
    ListBox1->setGeometry(0, 138, 427, 135);
    connect(DownButton, &QPushButton::clicked, this, ui::Guard([this] { DownButtonClick(); }));
    connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
    // All four signals lead to SelectItem, so the remove button follows the selection whether it
    // changes by mouse, by keys or by the list being cleared.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { SelectItem(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { SelectItem(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { SelectItem(); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { SelectItem(); });
    // Tab goes from the value box to the logic word, along the buttons, then
    // into the conditions; an empty list is no stop, having nothing to show
    // the focus on.
    ui::SetTabChain({MonthEdit, AndButton, OrButton, DownButton, ClearButton, SureButton});
    ui::SetTabChain({CloseButton, ListBox1});
    ListBox1->installEventFilter(this);
    ui::ShowFocusBySelection(ListBox1);
    KeepListStop();
}

void TKXFindForm::KeepListStop() {
    // The list takes the focus only while it has lines; every change of its count is followed by
    // this call.
    ListBox1->setFocusPolicy(ListBox1->count() > 0 ? Qt::StrongFocus : Qt::NoFocus);
}

// Entered by Tab, the list shows the focus on its first line, as a list box
// does, and the remove button follows whether a line is chosen.
bool TKXFindForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && event->type() == QEvent::FocusIn) {
        if (ListBox1->currentRow() < 0 && ListBox1->count() > 0)
            ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        SelectItem();
    }
    return TFindWindow::eventFilter(watched, event);
}

void TKXFindForm::Reset() {
    TFindWindow::Reset();
    ClearConditions();
}

void TKXFindForm::ClearConditions() {
    // The three lists and the place counter are cleared together; clearing only some would pair
    // rows with the wrong pieces and values.
    ListBox1->clear();
    conditions_.clear();
    values_.clear();
    placesNamed_ = 0;
    KeepListStop();
}

QVariantMap TKXFindForm::ConditionValues() const {
    QVariantMap all;
    // QVariantMap::insert lets a later condition's entry replace an earlier one under the same
    // key.
    for (const QVariantMap& values : values_)
        all.insert(values);
    return all;
}

void TKXFindForm::SelectItem() {
    // A row can be current without being selected (see eventFilter), so both are required.
    ClearButton->setEnabled(ListBox1->currentRow() >= 0 && !ListBox1->selectedItems().isEmpty());
}

void TKXFindForm::DownButtonClick() {
    QString sqlRelation;
    if (!CheckFieldAndRelation(sqlRelation))
        return;
    // One field text can match several entries, and each becomes its own condition in the same
    // click.
    for (const TFieldsData* field : ChosenFields(false)) {
        TFindInput input = InputFor(*field, sqlRelation);
        // Removing a line never lowers placesNamed_, so after three additions and one removal the
        // next place is still FIND3.
        input.ValueName = QStringLiteral("FIND%1").arg(placesNamed_);
        const TFindResult result = BuildFindCondition(input);
        // A refusal ends the loop; conditions already added for earlier entries in this click stay
        // in the list.
        if (!result.Accepted) {
            Refuse(result);
            return;
        }
        FollowRelation(result);
        QString word;
        QString joiner;
        // The first condition gets no word or joiner; each later one needs a logic button checked,
        // and without one the method returns before placesNamed_ grows, so the same name is used
        // next time.
        if (!conditions_.isEmpty()) {
            if (AndButton->isChecked()) {
                word = QStringLiteral("并且");
                joiner = QStringLiteral(" and ");
            } else if (OrButton->isChecked()) {
                word = QStringLiteral("或着");
                joiner = QStringLiteral(" or ");
            } else {
                ShowPromptMessage(QStringLiteral("必须有一个查找逻辑"));
                AndButton->setFocus();
                return;
            }
        }
        ++placesNamed_;
        // The readable line takes the field and relation texts, whether the relation list was in
        // use, and the value as the result shows it.
        AddCondition(joiner + result.Piece, result.Values,
                     FindConditionLine(word, ComboBox1->Text(), ComboBox2->Text(),
                                       !RelationListEnabled(), result.Value));
    }
    SureButton->setEnabled(ListBox1->count() > 0);
}

void TKXFindForm::AddCondition(const QString& piece, const QVariantMap& values,
                               const QString& line) {
    conditions_.append(piece);
    values_.append(values);
    ListBox1->addItem(line);
    KeepListStop();
}

void TKXFindForm::ClearButtonClick() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected line goes; its row number is the same in all three lists.
    const int row = ListBox1->row(selected.first());
    // takeItem hands the item back to the caller, so it is deleted here.
    delete ListBox1->takeItem(row);
    conditions_.removeAt(row);
    values_.removeAt(row);
    KeepListStop();
    ClearButton->setEnabled(false);
    if (ListBox1->count() == 0) {
        SureButton->setEnabled(false);
        return;
    }
    // When the first line goes, the new first line is rewritten by AsFirstFindLine; its SQL piece
    // keeps its joiner until SureButtonClick strips it.
    if (row == 0)
        ListBox1->item(0)->setText(AsFirstFindLine(ListBox1->item(0)->text()));
    SureButton->setEnabled(true);
}

void TKXFindForm::AllDataButtonClick() {
    ClearConditions();
    TFindWindow::AllDataButtonClick();
}

void TKXFindForm::SureButtonClick() {
    // Cleared first, so AllData() reads false after this OK and after a refusal.
    ClearAllData();
    if (conditions_.isEmpty()) {
        ShowPromptMessage(QStringLiteral("没有查找表达式"));
        ComboBox1->setFocus();
        return;
    }
    // The first piece carries a joiner only after the line above it was removed; for example " or
    // A" becomes "A".
    for (const QString& word : {QStringLiteral(" or "), QStringLiteral(" and ")})
        if (conditions_.first().startsWith(word))
            conditions_.first().remove(0, word.size());
    accept();
}

} // namespace kx

#include "moc_kxfindform.cpp"
