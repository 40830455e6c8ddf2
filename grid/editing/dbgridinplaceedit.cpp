/*
 * Implements the data-aware grid's in-place cell editor on top of TInplaceEdit. LoadCellContents
 * runs when the editor takes a cell: it picks the column's edit style and, through SetEditStyle,
 * chooses the drop-down in activeList_, creating it on first need. It then copies colour, image,
 * read-only state, mask, text and MRU list from the grid, and lays out the buttons. Button Tag 0
 * is the style's default button and higher tags mirror the column's extra edit buttons. Pending
 * text and lookup keys go to the grid's cell-editing service.
 */
#include "grid/editing/dbgridinplaceedit.h"

#include "grid/base/wrappedtext.h"
#include "grid/buttons/editbuttoncontrolx.h"
#include "grid/buttons/editbuttonx.h"
#include "grid/data/numberfields.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columndropdownboxx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dropdowns/dropdowndrag.h"
#include "grid/dropdowns/dropdownplacement.h"
#include "grid/dropdowns/extrarowx.h"
#include "grid/dropdowns/mrulistboxx.h"
#include "grid/dropdowns/popupcalculatorx.h"
#include "grid/dropdowns/popuplistboxx.h"
#include "grid/dropdowns/popupmonthcalendarx.h"
#include "grid/dropdowns/sizegripx.h"
#include "grid/lookup/popupdatagridx.h"
#include "grid/paint/cellbuttons.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/datasource.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kx {

using namespace ui;

TDBGridInplaceEdit::TDBGridInplaceEdit(QWidget* parent)
    : TInplaceEdit(parent), lookupSource_(new db::TDataSource(this)) {
    // textEdited fires only for user edits, not for SetText or completion.
    connect(this, &QLineEdit::textEdited, this, Guard([this] { TextEdited(); }));
    // A text the lists or the completion put in shows its image as well.
    connect(this, &QLineEdit::textChanged, this, Guard([this] { UpdateImageIndex(); }));
    // The line edit repaints only its own single line; wrapped text moves
    // the caret and the selection anywhere.
    const auto repaintWrapped = [this] {
        if (wordWrap_)
            update();
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, repaintWrapped);
    connect(this, &QLineEdit::selectionChanged, this, repaintWrapped);
}

TDBGridInplaceEdit::~TDBGridInplaceEdit() = default;

TCustomDBGridX* TDBGridInplaceEdit::Grid() const {
    // The editor is only used inside a TCustomDBGridX, so the base class's grid is cast down
    // without a check.
    return static_cast<TCustomDBGridX*>(TInplaceEdit::Grid());
}

TColumnX* TDBGridInplaceEdit::Column() const {
    const TCustomDBGridX* grid = Grid();
    if (!grid)
        return nullptr;
    // An index outside the column list gives null, and every caller that goes on must handle a
    // missing column.
    const int index = grid->CurrentDataColumn();
    if (index < 0 || index >= grid->Columns()->Count())
        return nullptr;
    return grid->Columns()->GetColumn(index);
}

// ---- Style and loading --------------------------------------------------

void TDBGridInplaceEdit::SetEditStyle(TDBGridEditStyle style) {
    // The style is stored before the switch so that LayoutButtons sees it even when no column is
    // current.
    editStyle_ = style;
    TColumnX* column = Column();
    switch (style) {
    case gesPickList:
        // Each drop-down is created once and reused for later cells; the viewport filter lets this
        // editor see presses on the list's items.
        if (!pickList_) {
            pickList_ = new TPopupListboxX(this);
            pickList_->hide();
            pickList_->viewport()->installEventFilter(this);
        }
        pickList_->SetImages(column ? column->ImageList() : nullptr);
        activeList_ = pickList_;
        break;
    case gesDate:
        if (!calendar_) {
            calendar_ = new TPopupMonthCalendarX(this);
            calendar_->hide();
        }
        activeList_ = calendar_;
        break;
    case gesLookup:
        if (!lookupGrid_) {
            lookupGrid_ = new TPopupDataGridX(this);
            lookupGrid_->hide();
            // Closing the lookup grid goes through the same CloseList as the other lists, carrying
            // its accept flag.
            lookupGrid_->OnCloseUp = [this](TPopupDataGridX*, bool accept) { CloseList(accept); };
            lookupGrid_->OnColumnMoved = [this](QObject*, int, int) { lookupColumnsMoved_ = true; };
        }
        activeList_ = lookupGrid_;
        break;
    case gesDropDown:
        // The drop-down style gets the calculator only for number fields; any other field leaves
        // no active list.
        if (column && column->Field() && IsNumberFieldType(column->Field()->DataType())) {
            if (!calculator_) {
                calculator_ = new TPopupCalculatorX(this);
                calculator_->hide();
            }
            activeList_ = calculator_;
        } else {
            activeList_ = nullptr;
        }
        break;
    default:
        activeList_ = nullptr;
        break;
    }
    // The column's read-only state is only a start; LoadCellContents may override it from the cell
    // parameters.
    if (column)
        setReadOnly(column->ReadOnly());
}

void TDBGridInplaceEdit::LoadCellContents() {
    TColumnX* column = Column();
    readOnlyOverridden_ = false;
    if (!column) {
        wordWrap_ = false;
        TInplaceEdit::LoadCellContents();
        return;
    }
    SetEditStyle(ColumnEditStyle(column));
    TCustomDBGridX* grid = Grid();
    setFont(column->Font());
    TColCellParamsX params;
    grid->CellEditing().CellParams(grid->Col(), params, true);
    const bool readOnly = !column->CellEditable(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(params.CellColor, palette()));
    setPalette(colours);
    imageIndex_ = params.CellImageIndex;
    // The cell parameters win when they disagree with the column, and readOnlyOverridden_ records
    // that the state did not come from the column.
    if (params.CellReadOnly != readOnly) {
        setReadOnly(params.CellReadOnly);
        readOnlyOverridden_ = true;
    }
    wordWrap_ = column->WordWrap() && grid->Layout().WrapAllowed();
    // The text is emptied before the new mask is set and set again afterwards, so the previous
    // cell's text is never reformatted under this cell's mask.
    SetText(QString());
    SetEditMask(grid->CellEditing().Mask(grid->Col()));
    SetText(params.CellText);
    SetMaxLength(grid->CellEditing().MaxLength());
    const db::TField* field = column->Field();
    // For a lookup field, the record's current key values become the starting pending key.
    if (field && field->Lookup() && field->DataSet()) {
        grid->CellEditing().StartPendingKey(
            KeyFieldValues(field->DataSet()->GetFieldList(field->KeyFields())));
    }
    mruColumn_ = column;
    mruList_.Assign(*column->MRUList());
    LayoutButtons();
}

// ---- Buttons and text area -------------------------------------------------

int TDBGridInplaceEdit::DefaultButtonWidth() const {
    // Non-flat grids match the scroll bar width, as the size grip does.
    return Grid() && Grid()->Flat()
               ? FlatButtonWidth()
               : QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

TEditButtonControlX* TDBGridInplaceEdit::CreateButtonControl() {
    auto* button = new TEditButtonControlX(this);
    button->resize(10, 17);
    button->setCursor(Qt::ArrowCursor);
    // Each handler captures its own control so that the shared routines can tell buttons apart by
    // Tag.
    button->OnButtonDown = [this, button](QObject*, bool top, bool& repeat, bool& handled) {
        ButtonPressed(button, top, repeat, handled);
    };
    button->OnClick = [this, button](QObject*) { ButtonClicked(button); };
    button->OnMouseMove = [this, button](QObject*, TShiftState shift, int x, int y) {
        ButtonMouseMoved(button, shift, x, y);
    };
    button->OnMouseUp = [this, button](QObject*, TMouseButton, TShiftState, int x, int y) {
        ButtonReleased(button, x, y);
    };
    return button;
}

void TDBGridInplaceEdit::LayoutButtons() {
    const TColumnX* column = Column();
    const TEditButtonsX* extras = column ? column->EditButtons() : nullptr;
    // One default button plus one per extra button: two extras give three controls.
    const int wanted = 1 + (extras ? extras->Count() : 0);
    // Surplus controls are removed from the back and new ones get their index as Tag, so Tag - 1
    // always indexes the column's EditButtons.
    while (int(buttons_.size()) > wanted) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (int(buttons_.size()) < wanted) {
        buttons_.push_back(CreateButtonControl());
        buttons_.back()->Tag = int(buttons_.size()) - 1;
    }
    const bool flat = Grid() && Grid()->Flat();
    const int defaultWidth = DefaultButtonWidth();
    std::vector<int> widths(buttons_.size(), 0);
    TEditButtonControlX* first = buttons_.front();
    // The default button is hidden in plain style; ellipsis and up-down get their own look, and
    // every other style shows the drop-down arrow.
    first->setVisible(editStyle_ != gesPlain);
    first->SetStyle(editStyle_ == gesEllipsis ? ebsEllipsisX
                    : editStyle_ == gesUpDown ? ebsUpDownX
                                              : ebsDropDownX);
    first->SetFlat(flat);
    widths[0] = editStyle_ != gesPlain ? defaultWidth : 0;
    for (int i = 1; i < wanted; ++i) {
        const TEditButtonX* source = extras->ButtonAt(i - 1);
        TEditButtonControlX* button = buttons_[i];
        button->setVisible(source->Visible());
        button->setEnabled(source->Enabled());
        button->SetStyle(source->Style());
        button->SetGlyph(source->Glyph());
        button->SetNumGlyphs(source->NumGlyphs());
        button->setToolTip(source->Hint());
        button->SetFlat(flat);
        // A hidden extra button takes no width, and a width of zero or less means the default
        // width.
        widths[i] = source->Visible() ? (source->Width() > 0 ? source->Width() : defaultWidth) : 0;
    }
    const int clientHeight = height();
    // All buttons share the smallest height. A button whose width times 1.5 reaches the client
    // height fills it: width 17 and height 20 give lround(25.5) = 26 >= 20, so 20. With height 30
    // the height comes from EditButtonHeightFor instead.
    int buttonHeight = clientHeight;
    for (int width : widths) {
        if (width <= 0)
            continue;
        const int tall = std::lround(width * 1.5) >= clientHeight
                             ? clientHeight
                             : EditButtonHeightFor(width, flat);
        buttonHeight = std::min(buttonHeight, tall);
    }
    const bool rightToLeft = column && column->RightToLeftAlignment();
    int taken = 0;
    // Laid out from the last button to the first, so the default button ends innermost. Example:
    // width 200, two flat 17-pixel buttons: index 1 at x 183, index 0 at x 165, buttonsWidth_ 36
    // including the 1-pixel gaps.
    for (int i = wanted - 1; i >= 0; --i) {
        if (widths[i] <= 0)
            continue;
        const int x = rightToLeft ? taken : width() - taken - widths[i];
        buttons_[i]->setGeometry(x, 0, widths[i], buttonHeight);
        buttons_[i]->setEnabled(true);
        buttons_[i]->SetActive(true);
        taken += widths[i] + (flat ? 1 : 0);
    }
    buttonsWidth_ = taken;
}

TRect TDBGridInplaceEdit::TextRect() const {
    const bool flat = Grid() && Grid()->Flat();
    // The text area is inset 2 pixels, or 1 pixel top and bottom on a flat grid.
    TRect rect{2, flat ? 1 : 2, width() - 2, flat ? height() - 1 : height()};
    if (rect.Height() < fontMetrics().height() && rect.Bottom + 1 <= height())
        rect.Bottom += 1;
    const TColumnX* column = Column();
    const bool rightToLeft = column && column->RightToLeftAlignment();
    // Buttons take the side they were laid out on, and the image strip takes the opposite one.
    if (rightToLeft) {
        rect.Left += buttonsWidth_;
        rect.Right -= ImageStripWidth();
    } else {
        rect.Right -= buttonsWidth_;
        rect.Left += ImageStripWidth();
    }
    return rect;
}

int TDBGridInplaceEdit::ImageStripWidth() const {
    const TColumnX* column = Column();
    return column && column->ImageList() && column->ShowImageAndText()
               ? column->ImageList()->Width() + 5
               : 0;
}

void TDBGridInplaceEdit::BoundsUpdated() {
    LayoutButtons();
    const TRect rect = TextRect();
    // Line-edit margins follow the text rect, so typed text never runs under the buttons or the
    // image.
    setTextMargins(rect.Left, rect.Top, width() - rect.Right, height() - rect.Bottom);
}

void TDBGridInplaceEdit::SetPressedLook(bool pressed) {
    if (!buttons_.empty())
        buttons_.front()->SetPressedLook(pressed);
}

void TDBGridInplaceEdit::ButtonPressed(TEditButtonControlX* button, bool topButton,
                                       bool& autoRepeat, bool& handled) {
    // Focus is taken first so the editor keeps the keyboard while its list is open.
    setFocus(Qt::MouseFocusReason);
    TColumnX* column = Column();
    // For the default button the column's event runs first and the built-in action runs only if it
    // did not handle the press; handled is then always set, so the control does no default action
    // of its own.
    if (button->Tag == 0) {
        if (column && column->OnEditButtonDown)
            column->OnEditButtonDown(column, topButton, autoRepeat, handled);
        if (!handled)
            DefaultButtonPressed(!topButton);
        handled = true;
        return;
    }
    TEditButtonX* source = column->EditButtons()->ButtonAt(button->Tag - 1);
    if (source->OnDown)
        source->OnDown(source->EditControl(), topButton, autoRepeat, handled);
    // An unhandled extra button with a menu pops that menu just below itself.
    if (!handled && source->DropdownMenu) {
        source->DropdownMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
        handled = true;
    }
}

void TDBGridInplaceEdit::DefaultButtonPressed(bool down) {
    if (editStyle_ == gesUpDown) {
        StepValue(down);
        return;
    }
    // A pressed look means the list is already open, so the press does not reopen it. justOpened_
    // records a list opened by this press so that the matching click does not close it at once.
    if (!buttons_.front()->PressedLook()) {
        OpenList();
        justOpened_ = listVisible_;
    }
}

void TDBGridInplaceEdit::ButtonClicked(TEditButtonControlX* button) {
    TCustomDBGridX* grid = Grid();
    TColumnX* column = Column();
    bool handled = false;
    if (button->Tag == 0) {
        if (editStyle_ == gesEllipsis || editStyle_ == gesDropDown)
            grid->CellEditing().EditButtonClicked();
        if (column && column->OnEditButtonClick) {
            column->OnEditButtonClick(column);
            handled = true;
        }
    } else if (column) {
        column->EditButtons()->ButtonAt(button->Tag - 1)->Click(this, handled);
    }
    // A click on the default button closes an open list only when no column handler took the click
    // and the list was not opened by this same press.
    if (!handled && button->Tag == 0 && listVisible_ && !justOpened_)
        CloseList(false);
    justOpened_ = false;
}

void TDBGridInplaceEdit::ButtonMouseMoved(TEditButtonControlX* button, TShiftState shift, int x,
                                          int y) {
    Q_UNUSED(shift);
    if (button->Tag != 0 || !listVisible_ || !activeList_ || !button->Dragging())
        return;
    QRect area = activeList_->rect();
    // For the lookup grid only its data cells count as the drop target, not its titles or
    // indicator.
    if (activeList_ == lookupGrid_) {
        const TGridRect rows = lookupGrid_->DataRect();
        area = lookupGrid_->BoxRect(rows.Left, rows.Top, rows.Right, rows.Bottom)
                   .ToQRect()
                   .translated(lookupGrid_->viewport()->pos());
    }
    const QPoint at = button->mapToGlobal(QPoint(x, y));
    if (!area.contains(activeList_->mapFromGlobal(at)))
        return;
    // The button's drag ends here and the drag is handed to the drop-down, so pressing the button
    // and dragging into the list selects as one gesture.
    button->CancelDrag();
    justOpened_ = false;
    HandDragToDropDown(activeList_, area, at);
}

void TDBGridInplaceEdit::ButtonReleased(TEditButtonControlX* button, int x, int y) {
    // Releasing outside the button clears justOpened_, so the next click on it closes the list.
    if (!button->rect().contains(x, y))
        justOpened_ = false;
}

void TDBGridInplaceEdit::StepValue(bool down) {
    TColumnX* column = Column();
    TCustomDBGridX* grid = Grid();
    if (!column || !column->CellEditable(true))
        return;
    // Text typed but not yet written back is saved first, so the step starts from what the user
    // sees.
    if (grid->EditText() != Text()) {
        grid->UpdateText();
        grid->CellEditing().WriteBack();
    }
    double step = down ? -column->Increment() : column->Increment();
    // Any cell kind other than cellPlain steps in the opposite direction.
    if (column->ReadCellKind() != cellPlain)
        step = -step;
    column->StepCellValue(step);
    // The stepped value is reloaded as text from the grid and selected whole.
    SetText(grid->CellEditing().StartText(grid->Col()));
    selectAll();
}

// ---- Pending text and key ---------------------------------------------------

void TDBGridInplaceEdit::SetPendingText(const QString& text) {
    SetText(text);
    Grid()->CellEditing().SetPendingText(text);
}

void TDBGridInplaceEdit::SetPendingKey(const QVariant& key) {
    Grid()->CellEditing().SetPendingKey(key);
    if (lookupGrid_ && editStyle_ == gesLookup)
        lookupGrid_->SetKeyValue(key);
}

QVariant TDBGridInplaceEdit::LookupKeyForText(const QString& text) const {
    const TColumnX* column = Column();
    db::TDataSet* list = column->LookupListDataSet();
    const db::TField* field = column->Field();
    // Empty text, no lookup list or no record whose result field matches (ignoring case) gives an
    // empty QVariant as the key.
    if (!list || text.isEmpty() ||
        !list->Locate(field->LookupResultField(), text, db::loCaseInsensitive))
        return QVariant();
    return KeyFieldValues(list->GetFieldList(field->LookupKeyFields()));
}

void TDBGridInplaceEdit::StorePendingText() {
    TColumnX* column = Column();
    if (!column || !column->CellEditable(true))
        return;
    // A lookup cell stores its matching key alongside the text; text with no match stores an empty
    // key.
    Grid()->CellEditing().SetPendingText(Text());
    if (editStyle_ == gesLookup)
        SetPendingKey(LookupKeyForText(Text()));
}

bool TDBGridInplaceEdit::LinkEditable() const {
    const TColumnX* column = Column();
    return column && column->CellEditable(false) && Grid()->CellEditing().CanModify();
}

bool TDBGridInplaceEdit::KeyListColumn() const {
    const TColumnX* column = Column();
    return column && column->ReadCellKind() == cellKeyToPick;
}

bool TDBGridInplaceEdit::ListCell() const {
    return editStyle_ == gesLookup || KeyListColumn();
}

// ---- Painting and mouse ------------------------------------------------------

void TDBGridInplaceEdit::UpdateImageIndex() {
    const TColumnX* column = Column();
    int index = -1;
    if (column && column->ImageList()) {
        if (!column->PickList().isEmpty()) {
            // A pick list gives the text's position in it (-1 if absent). A non-null number field
            // gives its integer value. When neither finds an image, the column's not-in-key-list
            // image is used.
            index = int(column->PickList().indexOf(Text()));
        } else if (const db::TField* field = column->Field();
                   field && IsNumberFieldType(field->DataType()) && !field->IsNull()) {
            index = field->AsInteger();
        }
        if (index == -1)
            index = column->NotInKeyListIndex();
    }
    // Repaints only when the image actually changes.
    if (index != imageIndex_) {
        imageIndex_ = index;
        update();
    }
}

bool TDBGridInplaceEdit::RequiredMarkWanted() const {
    TColumnX* column = Column();
    const TCustomDBGridX* grid = Grid();
    if (!column || !grid)
        return false;
    const db::TField* field = column->Field();
    const db::TDataSet* set = field ? field->DataSet() : nullptr;
    // The mark needs highlighting switched on, an active link, a data set in edit or insert state,
    // and a required field that is still null; the column's event may then change the answer.
    bool wanted = column->HighlightRequired() && grid->DataLink()->Active() && set &&
                  (set->State() == db::dsEdit || set->State() == db::dsInsert) &&
                  field->Required() && field->IsNull();
    if (column->OnCheckDrawRequiredState)
        column->OnCheckDrawRequiredState(column, wanted);
    return wanted;
}

void TDBGridInplaceEdit::paintEvent(QPaintEvent* event) {
    // Without word wrap the line edit paints itself first. With it, the background is filled and
    // the wrapped text drawn instead. The image and required mark go on top either way, and
    // exceptions are handled here rather than leaving the paint event.
    if (!wordWrap_)
        TInplaceEdit::paintEvent(event);
    try {
        QPainter painter(this);
        if (wordWrap_) {
            painter.fillRect(rect(), palette().brush(QPalette::Base));
            DrawWrappedEdit(painter, *this, TextRect().ToQRect());
        }
        PaintImage(painter);
        if (!RequiredMarkWanted())
            return;
        QPen pen(Qt::red);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        const TRect area = TextRect();
        // The required mark is a red dotted line two pixels above the bottom, spanning the text
        // area.
        painter.drawLine(area.Left + 2, height() - 2, area.Right - 3, height() - 2);
    } catch (...) {
        HandleCurrentException();
    }
}

void TDBGridInplaceEdit::PaintImage(QPainter& painter) {
    const TColumnX* column = Column();
    const TGridPictureList* images = column ? column->ImageList() : nullptr;
    if (!images || imageIndex_ < 0 || imageIndex_ >= images->Count())
        return;
    // The strip is 2 pixels in from the left, or from the right for right-to-left columns; the
    // picture is centred in it and clipped to it.
    const int left = column->RightToLeftAlignment() ? width() - 2 - images->Width() : 2;
    const QRect strip(left, 0, images->Width(), height());
    const QImage& picture = images->Picture(imageIndex_);
    painter.save();
    painter.setClipRect(strip);
    painter.drawImage(strip.left() + (strip.width() - picture.width()) / 2,
                      (strip.height() - picture.height()) / 2, picture);
    painter.restore();
}

void TDBGridInplaceEdit::mousePressEvent(QMouseEvent* event) {
    // The base class handles the press first; with word wrap the caret is then moved to the
    // position under the mouse in the wrapped layout, or the selection is extended with Shift.
    TInplaceEdit::mousePressEvent(event);
    const QRect area = TextRect().ToQRect();
    if (!wordWrap_ || event->button() != Qt::LeftButton || !area.contains(event->pos()))
        return;
    const int position = WrappedEditPosition(*this, area, event->pos());
    if (event->modifiers() & Qt::ShiftModifier)
        ExtendEditSelection(*this, position);
    else
        setCursorPosition(position);
}

void TDBGridInplaceEdit::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the left button in wrapped text extends the selection through the wrapped
    // layout instead of the single-line one.
    if (!wordWrap_ || !(event->buttons() & Qt::LeftButton)) {
        TInplaceEdit::mouseMoveEvent(event);
        return;
    }
    ExtendEditSelection(*this, WrappedEditPosition(*this, TextRect().ToQRect(), event->pos()));
}

void TDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    TColumnX* column = Column();
    // When the column asks for it, a double click steps the value by one instead of selecting a
    // word, or by minus one with Shift.
    if (column && column->DblClickNextVal() && column->CellEditable(false)) {
        try {
            const double step = (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
            column->StepCellValue(step);
            SetText(Grid()->CellEditing().StartText(Grid()->Col()));
            QLineEdit::selectAll();
        } catch (...) {
            HandleCurrentException();
        }
        return;
    }
    TInplaceEdit::mouseDoubleClickEvent(event);
}

void TDBGridInplaceEdit::wheelEvent(QWheelEvent* event) {
    // While a list is open the wheel is swallowed, so the grid does not scroll under the list.
    if (listVisible_) {
        event->accept();
        return;
    }
    TInplaceEdit::wheelEvent(event);
}

void TDBGridInplaceEdit::focusOutEvent(QFocusEvent* event) {
    try {
        QWidget* now = QApplication::focusWidget();
        // Focus moving into the list keeps it open and any other target closes it without
        // accepting; the MRU list closes unless focus went to it.
        if (listVisible_ && !(now && ListOwns(now)))
            CloseList(false);
        else if (MRUListShown() && now != mruListBox_)
            CloseMRUList(false);
    } catch (...) {
        HandleCurrentException();
    }
    TInplaceEdit::focusOutEvent(event);
}

void TDBGridInplaceEdit::CMCancelMode(QWidget* sender) {
    // The sender is the widget that started the cancel; the editor itself and its children never
    // close its lists.
    if (sender == this || (sender && isAncestorOf(sender)))
        return;
    if (listVisible_ && !(sender && ListOwns(sender)))
        CloseList(false);
    if (MRUListShown() && sender != mruListBox_ && !(sender && mruListBox_->isAncestorOf(sender)))
        CloseMRUList(false);
}

void RegisterDBGridEditor() {
    // The grid creates its cell editors through this factory, so registering it makes
    // TDBGridInplaceEdit the editor for every later grid.
    DBGridEditorFactory = [](QWidget* parent) { return new TDBGridInplaceEdit(parent); };
}

} // namespace kx

#include "moc_dbgridinplaceedit.cpp"
