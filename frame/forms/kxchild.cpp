/*
 * Implements the companion object each form carries, at most one per form. It watches the form's
 * key, show, close, window-state and deferred-delete events, runs the program-wide behaviour for
 * each, and then calls the form's own handlers given to Attach. Attach takes the window id,
 * registers the hide, show and close messages it posts to the main window, and installs the key
 * preview and the event filter. It then styles every child control from the companion's colour,
 * language, SQL type and database settings. ShowInPlace places the form relative to the main
 * window and removes the form if its first show fails, and GetRights, GetRight and SetRight read
 * and write the user's rights in DataBaseName.
 */
#include "frame/forms/kxchild.h"

#include "core/deletionhold.h"
#include "core/messages.h"
#include "frame/controls/dataaware/dbmemo.h"
#include "frame/controls/dataaware/kxdbcombobox.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/dataaware/kxdblookupcombobox.h"
#include "frame/controls/dataaware/kxdblookuplistbox.h"
#include "frame/controls/grids/kxdbgrid.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/controlcolor.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxcomboedit.h"
#include "frame/controls/input/kxcustomcomboedit.h"
#include "frame/controls/input/kxedit.h"
#include "frame/controls/input/kxmedit.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/finddialog.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowfitter.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/invalidoperation.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/tag.h"
#include "platform/ui/windowmessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace kx {
namespace {

using TSelectEvent = std::function<void(QObject* sender, bool& value)>;

// The control that holds the focus, or holds the child that does (an
// in-place editor, a drop-down box's line), when it is a T.
template <class T> T* ActiveControlAs(const QWidget* form) {
    // The walk goes from the focus widget up to, but not including, the form, so the form itself
    // is never tested.
    for (QWidget* widget = QApplication::focusWidget(); widget && widget != form;
         widget = widget->parentWidget()) {
        if (auto* control = dynamic_cast<T*>(widget))
            return control;
    }
    return nullptr;
}

// Only the bare arrow moves the focus: with Alt, Ctrl or Shift the key
// belongs to the control (Alt+Down opens a box's pick list).
bool IsPlainArrow(int key, ui::TShiftState shift, int arrow) {
    return key == arrow && (shift & (ui::ssShift | ui::ssAlt | ui::ssCtrl)) == 0;
}

// Grids, memos and trees move within themselves on Up and Down: their arrows
// are not the form's.
bool ActiveKeepsArrows(const QWidget* form) {
    return ActiveControlAs<TKXNDBGrid>(form) || ActiveControlAs<TKXDBGrid>(form) ||
           ActiveControlAs<QPlainTextEdit>(form) || ActiveControlAs<QTextEdit>(form) ||
           ActiveControlAs<QTreeView>(form);
}

// The select event of the edit that has the focus, when it is one of the
// program's edits that offer one.
TSelectEvent* ActiveSelectEvent(const QWidget* form) {
    // The first of the four types met on the walk upward wins, so the innermost matching edit's
    // event is returned.
    for (QWidget* widget = QApplication::focusWidget(); widget && widget != form;
         widget = widget->parentWidget()) {
        if (auto* edit = dynamic_cast<TKXEdit*>(widget))
            return &edit->OnSelect;
        if (auto* edit = dynamic_cast<TKXMEdit*>(widget))
            return &edit->OnSelect;
        if (auto* edit = dynamic_cast<TKXDBEdit*>(widget))
            return &edit->OnSelect;
        if (auto* edit = dynamic_cast<TKXCustomComboEdit*>(widget))
            return &edit->OnSelect;
    }
    return nullptr;
}

bool IsSimplifiedChinese(const QString& language) {
    // Only the code GB selects the first font at size 9; any other language code selects the
    // second font at size 10.
    return language == QStringLiteral("GB");
}

QString LanguageFontName(const QString& language) {
    return IsSimplifiedChinese(language) ? QStringLiteral("宋体") : QStringLiteral("新細明體");
}

int LanguageFontSize(const QString& language) {
    return IsSimplifiedChinese(language) ? 9 : 10;
}

// The font by language; its size stays as it is unless withSize.
QFont LanguageFont(QFont font, const QString& language, bool withSize = true) {
    // The family always changes, but the size changes only when withSize is set, so the tag-10
    // edits below keep their size.
    font.setFamily(LanguageFontName(language));
    if (withSize)
        font.setPointSize(LanguageFontSize(language));
    return font;
}

void SetLanguageFont(QWidget* control, const QString& language, bool withSize = true) {
    control->setFont(LanguageFont(control->font(), language, withSize));
}

void SetGridFonts(TCustomDBGridX* grid, const QString& language) {
    SetLanguageFont(grid, language);
    grid->SetTitleFont(LanguageFont(grid->TitleFont(), language));
}

// Focus colour, colour and resting colour all take one colour.
void SetAllColors(TInputControl* control, ui::TColor color) {
    control->SetColorOnFocus(color);
    control->SetColor(color);
    control->SetSavedColor(color);
}

// A Tag-100 control keeps the colours of an edited field.
void SetEditColors(TInputControl* control, ui::TColor focusColor, ui::TColor editColor) {
    control->SetColorOnFocus(focusColor);
    control->SetSavedColor(editColor);
    control->SetColor(editColor);
}

} // namespace

// The constructor throws when the owner already has another TKXChild among its direct children,
// which keeps one companion per form; it skips itself, and it checks only direct children.
TKXChild::TKXChild(QWidget* owner) : QObject(owner), form_(owner) {
    for (QObject* child : owner->children()) {
        if (child != this && qobject_cast<TKXChild*>(child))
            throw ui::EInvalidOperation(QStringLiteral("TKXChild控件只能有一个"));
    }
}

TKXChild::~TKXChild() = default;

void TKXChild::Attach(TFormHandlers formHandlers) {
    // The window id is taken here. Setting it to -1 later marks that the close message was posted,
    // after which no more show, hide or close messages go out.
    windowId_ = ui::WindowHandle(form_);
    hideMessage_ = ui::RegisterWindowMessage(kHideFormMessage);
    showMessage_ = ui::RegisterWindowMessage(kShowFormMessage);
    closeMessage_ = ui::RegisterWindowMessage(kCloseFormMessage);
    // PreviewKey's result decides whether the key event is consumed before the focused control
    // handles it.
    new ui::KeyPreview(form_, [this](QKeyEvent* event) { return PreviewKey(event); });
    own_ = std::move(formHandlers);
    form_->installEventFilter(this);
    // A form deleted at once, not through its deferred deletion, still has
    // its data sets closed and its layouts saved while its children live.
    connect(form_, &QObject::destroyed, this, [this] {
        // destroyed_ is shared with FormDestroyHook, so the grid layouts are saved once, whichever
        // of the two paths runs first.
        if (!destroyed_) {
            destroyed_ = true;
            SaveWindowGridLayouts(form_);
        }
    });
    // Styling runs once, at Attach; controls created after this point are not styled by it.
    StyleControls(form_);
}

// ---- Keys -------------------------------------------------------------------

bool TKXChild::PreviewKey(QKeyEvent* event) {
    // A key may start work that handles events, among them a close.
    const TDeletionHold hold(form_);
    try {
        // The key is passed by reference, so a hook that sets it to 0 consumes the key.
        int key = ui::KeyCode(event);
        const QWidget* focusBefore = QApplication::focusWidget();
        FormKeyDownHook(form_, key, ui::ShiftState(event->modifiers()));
        // A key that moved the focus has been used: the control it left must
        // not act on it as well.
        if (key == 0 || QApplication::focusWidget() != focusBefore)
            return true;
        // Only a key that yields a character reaches the key-press hook. The hook may null the
        // character to consume it, and the return value reports whether it did.
        QChar typed = ui::TypedChar(event);
        if (typed.isNull())
            return false;
        FormKeyPressHook(form_, typed);
        return typed.isNull();
    } catch (...) {
        // Any exception is reported and the key swallowed, so a failed hook does not also reach
        // the control.
        ui::HandleCurrentException();
        return true;
    }
}

void TKXChild::FormKeyDownHook(QObject* sender, int& key, ui::TShiftState shift) {
    // Enter and arrow movement run only when EnterMove is on and at least one option bit is set.
    // The form's own OnKeyDown runs afterwards in every case.
    if (EnterMove && Options != 0) {
        if (key == Qt::Key_Return && (Options & moEnter))
            MoveOnEnter();
        else if (IsPlainArrow(key, shift, Qt::Key_Down) && (Options & moUpDn) &&
                 !ActiveKeepsArrows(form_))
            ui::MoveFocus(form_, true);
        else if (IsPlainArrow(key, shift, Qt::Key_Up) && (Options & moUpDn) &&
                 !ActiveKeepsArrows(form_))
            ui::MoveFocus(form_, false);
    }
    if (own_.OnKeyDown)
        own_.OnKeyDown(sender, key, shift);
}

void TKXChild::MoveOnEnter() {
    // The focused edit's select handler runs first and can set stop to keep the focus where it is.
    if (TSelectEvent* onSelect = ActiveSelectEvent(form_); onSelect && *onSelect) {
        bool stop = false;
        (*onSelect)(QApplication::focusWidget(), stop);
        if (stop)
            return;
    }
    // Enter inside a TDBMemo leaves the focus in the memo.
    if (!ActiveControlAs<TDBMemo>(form_))
        ui::MoveFocus(form_, true);
}

void TKXChild::FormKeyPressHook(QObject* sender, QChar& key) {
    if (own_.OnKeyPress)
        own_.OnKeyPress(sender, key);
}

// ---- Show, close and destroy ------------------------------------------------

void TKXChild::FormShowHook(QObject* sender) {
    // Only the first Show event calls OnShow; showing the form again after a hide does not.
    if (shown_)
        return;
    shown_ = true;
    if (own_.OnShow)
        own_.OnShow(sender);
}

void TKXChild::FormCloseQueryHook(QObject* sender, bool& canClose) {
    // Every data set on the form, at any depth, is checked in turn. The first one found editing
    // prompts and stops the close before the form's own handler runs. A data set with a non-zero
    // tag is exempt.
    for (QObject* component : form_->findChildren<QObject*>()) {
        auto* dataSet = qobject_cast<db::TDataSet*>(component);
        if (!dataSet)
            continue;
        canClose = ui::Tag(dataSet) != 0 || CheckDataSetIdle(dataSet);
        if (!canClose)
            return;
    }
    if (own_.OnCloseQuery)
        own_.OnCloseQuery(sender, canClose);
    // The close message goes to the main window only once; resetting windowId_ stops any later
    // close query or state change from posting again.
    if (canClose && windowId_ != -1) {
        PostToMainWindow(closeMessage_);
        windowId_ = -1;
    }
}

bool TKXChild::CheckDataSetIdle(db::TDataSet* dataSet) {
    if (dataSet->State() != db::dsEdit && dataSet->State() != db::dsInsert)
        return true;
    ShowPromptMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
    return false;
}

void TKXChild::FormDestroyHook(QObject* sender) {
    if (destroyed_)
        return;
    destroyed_ = true;
    SaveWindowGridLayouts(form_);
    if (own_.OnDestroy)
        own_.OnDestroy(sender);
}

bool TKXChild::eventFilter(QObject* watched, QEvent* event) {
    // Events of other objects pass through untouched, and so does every handled event except a
    // refused close.
    if (watched != form_)
        return false;
    try {
        switch (event->type()) {
        case QEvent::Close: {
            bool canClose = true;
            FormCloseQueryHook(form_, canClose);
            if (canClose)
                return false;
            // Ignoring the event keeps the window open, and returning true stops any further
            // handling of the close.
            event->ignore();
            return true;
        }
        case QEvent::Show:
            FormShowHook(form_);
            return false;
        case QEvent::WindowStateChange:
            WindowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
            return false;
        case QEvent::DeferredDelete:
            FormDestroyHook(form_);
            return false;
        default:
            return false;
        }
    } catch (...) {
        // The first show during placement fails the placement, which reports it.
        if (placing_ && event->type() == QEvent::Show)
            placingError_ = std::current_exception();
        else
            ui::HandleCurrentException();
        // A close whose check failed keeps the form and its data.
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
}

// ---- Placement and the window manager's messages ----------------------------

QWidget* TKXChild::MainWindow() const {
    // The main window is the top-level window of the form's parent, so a form with no parent has
    // none.
    QWidget* owner = form_->parentWidget();
    return owner ? owner->window() : nullptr;
}

void TKXChild::PostToMainWindow(QEvent::Type type) {
    if (QWidget* main = MainWindow())
        ui::PostWindowMessage(main, type, windowId_);
}

qint64 TKXChild::ShowInPlace(int mode) {
    // The first show runs the form's first work, which may handle events.
    const TDeletionHold hold(form_);
    try {
        ShowFormInPlace(mode);
        // Success returns the form's window handle; on failure, PlacementFailed runs and 0 is
        // returned.
        return ui::WindowHandle(form_);
    } catch (...) {
        PlacementFailed();
        return 0;
    }
}

void TKXChild::ShowFormInPlace(int mode) {
    QWidget* main = MainWindow();
    if (!main)
        throw ui::EInvalidOperation(QStringLiteral("窗口没有所属的主窗口"));
    // The position is computed before the form is shown, from the main window's height and width,
    // the form's frame size and its tag.
    const QPoint place = ChildPlacement(main->frameGeometry().height(), main->width(),
                                        form_->frameGeometry().size(), ui::Tag(form_));
    if (windowId_ != -1)
        PostToMainWindow(showMessage_);
    if (!form_->isVisible()) {
        // Stays-on-top is added on the first show unless mode is 1, NotTopShow is set or the flag
        // is already present. Qt hides a visible widget when its window flags change, so the flag
        // is set only while the form is hidden.
        if (mode != 1 && !NotTopShow && !form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            form_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // placing_ tells eventFilter to keep an exception from the first Show rather than report
        // it. It is rethrown here so that the catch in ShowInPlace runs PlacementFailed.
        placing_ = true;
        placingError_ = nullptr;
        form_->show();
        placing_ = false;
        if (placingError_)
            std::rethrow_exception(std::exchange(placingError_, nullptr));
    }
    // Placement runs on every call, whether or not the form was already visible.
    PlaceWindow(form_, place);
}

// Called inside the catch of the failed placement. The user is told why, the
// window manager forgets the form, and the form, shown half set up, goes.
void TKXChild::PlacementFailed() {
    // This is reset because the exception may have left show() before placing_ was cleared.
    placing_ = false;
    if (windowId_ != -1) {
        PostToMainWindow(closeMessage_);
        windowId_ = -1;
    }
    ui::HandleCurrentException();
    form_->hide();
    // The deletion is deferred because the deletion hold in ShowInPlace is still in scope.
    DeleteLaterWhenFree(form_);
}

void TKXChild::WindowStateChanged(Qt::WindowStates oldState) {
    // SysCommandFor yields a command only for a change between the old and new states that it
    // maps.
    if (const auto command = SysCommandFor(oldState, form_->windowState()))
        HandleMessage(*command);
}

void TKXChild::HandleMessage(TSysCommand command) {
    // With RestoreTop set, a restore moves the form back to that top edge and keeps its x, even
    // after the close message has gone out.
    if (RestoreTop != 0 && command == SC_RESTORE)
        form_->move(form_->x(), RestoreTop);
    if (RestoreTop == 0 && windowId_ == -1)
        return;
    switch (command) {
    case SC_MAXIMIZE:
    case SC_RESTORE:
        if (windowId_ != -1)
            PostToMainWindow(showMessage_);
        return;
    case SC_MINIMIZE:
        // When the form is minimised with MainMenuChange on, every tool bar of the main window and
        // its child named MainPanel are shown again.
        if (MainMenuChange) {
            if (QWidget* main = MainWindow()) {
                for (QToolBar* bar : main->findChildren<QToolBar*>())
                    bar->show();
                if (auto* panel = main->findChild<QWidget*>(QStringLiteral("MainPanel")))
                    panel->show();
            }
        }
        if (windowId_ != -1)
            PostToMainWindow(hideMessage_);
        return;
    }
}

// ---- Styling ----------------------------------------------------------------

void TKXChild::StyleControls(QWidget* form) {
    // Each child at any depth is tested against every branch rather than only the first match, so
    // a component matching several types gets the settings of each.
    for (QObject* component : form->findChildren<QObject*>()) {
        const int tag = ui::Tag(component);
        if (auto* query = dynamic_cast<TKXQuery*>(component))
            query->SqlType = SqlType;
        if (auto* dialog = dynamic_cast<TFindDialog*>(component))
            dialog->SqlType = SqlType;
        if (auto* grid = dynamic_cast<TKXDBGrid*>(component)) {
            grid->ColorOnFocus = Color;
            grid->SetColor(Color);
            grid->setCursor(Qt::PointingHandCursor);
            // Tag 100 gives a bare row-select grid with no titles or lines; any other tag gets
            // titles, indicator, resizable columns, lines and tab movement.
            grid->SetOptions(tag == 100 ? dgRowSelect | dgAlwaysShowSelection
                                        : dgTitles | dgIndicator | dgColumnResize | dgColLines |
                                              dgRowLines | dgTabs);
            SetGridFonts(grid, Language);
        }
        if (auto* grid = dynamic_cast<TKXNDBGrid*>(component)) {
            grid->ColorOnFocus = Color;
            grid->SetColor(Color);
            grid->setCursor(Qt::PointingHandCursor);
            // A TKXNDBGrid with tag 100 keeps its fonts.
            if (tag != 100)
                SetGridFonts(grid, Language);
        }
        if (auto* query = dynamic_cast<db::TQuery*>(component))
            query->SetDatabaseName(DataBaseName);
        if (auto* tree = qobject_cast<QTreeView*>(component)) {
            SetControlColor(tree, Color);
            SetLanguageFont(tree, Language);
        }
        // Only labels with tag 0 take the language font.
        if (auto* label = qobject_cast<QLabel*>(component); label && tag == 0)
            SetLanguageFont(label, Language);
        if (auto* edit = dynamic_cast<TKXEdit*>(component)) {
            // Tag 3 gives the label colour. Tag 100 then replaces the focus, current and saved
            // colours with the edit colours, and tag 10 keeps the font size.
            SetAllColors(edit, tag == 3 ? LabelColor : Color);
            if (tag == 100)
                SetEditColors(edit, ColorOnFocus, EditColor);
            SetLanguageFont(edit, Language, tag != 10);
        }
        if (auto* box = dynamic_cast<TKXComboBox*>(component)) {
            SetAllColors(box, Color);
            if (tag == 100)
                SetEditColors(box, ColorOnFocus, EditColor);
            SetLanguageFont(box, Language);
        }
        if (auto* edit = dynamic_cast<TKXComboEdit*>(component)) {
            SetAllColors(edit, Color);
            if (tag == 100)
                SetEditColors(edit, ColorOnFocus, EditColor);
            SetLanguageFont(edit, Language, tag != 10);
        }
        if (auto* edit = dynamic_cast<TKXDBComboEdit*>(component)) {
            SetAllColors(edit, Color);
            SetLanguageFont(edit, Language);
        }
        if (auto* edit = dynamic_cast<TKXDBEdit*>(component)) {
            SetAllColors(edit, tag == 3 ? LabelColor : Color);
            SetLanguageFont(edit, Language, tag != 10);
        }
        if (auto* box = dynamic_cast<TKXDBComboBox*>(component)) {
            SetAllColors(box, Color);
            SetLanguageFont(box, Language);
        }
        if (auto* box = dynamic_cast<TKXDBLookupListBox*>(component)) {
            SetAllColors(box, Color);
            SetLanguageFont(box, Language);
        }
        if (auto* box = dynamic_cast<TKXDBLookupComboBox*>(component)) {
            SetAllColors(box, Color);
            SetLanguageFont(box, Language);
        }
        if (auto* source = dynamic_cast<TKXDataSource*>(component)) {
            source->SetBrowseColor(Color);
            source->SetEditColor(EditColor);
        }
        if (auto* query = dynamic_cast<TKXQuery*>(component))
            query->ColorOnFocus = Color;
    }
}

// ---- Rights -----------------------------------------------------------------

void TKXChild::GetRights(const QString& groupName, const QString& programName, TRights& rights,
                         const QString& userId) {
    // A missing group or program only raises a prompt; rights then hold whatever ReadProgramRights
    // left in them.
    switch (ReadProgramRights(DataBaseName, groupName, programName, userId, rights)) {
    case TRightsLookup::NoGroup:
        ShowPromptMessage(groupName + QStringLiteral("程序组找不到"));
        break;
    case TRightsLookup::NoProgram:
        ShowPromptMessage(programName + QStringLiteral("程序找不到"));
        break;
    case TRightsLookup::Read:
        break;
    }
}

void TKXChild::GetRight(const QString& userId, const QString& groupId, const QString& programId,
                        int index, QString& value) {
    value = ReadRight(DataBaseName, userId, groupId, programId, index);
    // A right with no stored text reads as 否, so callers never receive an empty value.
    if (value.isEmpty())
        value = QStringLiteral("否");
}

void TKXChild::SetRight(const QString& userId, const QString& groupId, const QString& programId,
                        int index, const QString& value) {
    WriteRight(DataBaseName, userId, groupId, programId, index, value);
}

} // namespace kx

#include "moc_kxchild.cpp"
