/*
 * Manages the main window's working windows through an event filter on the owner and, once it is
 * shown, on its native window. That filter keeps the working windows above the main window,
 * refuses to close while any of them is open, and passes registered window messages on, which mark
 * a listed window shown, hidden or closed. Working windows are kept newest first in children_ and,
 * by last activation, in activationOrder_; RegisterChild adds to both and to the window menu, and
 * RemoveChild takes from all three. Background picture paths live in the settings store under the
 * ImageFile name.
 */
#include "frame/forms/kxmain.h"

#include "core/booksholding.h"
#include "core/messages.h"
#include "frame/forms/userrights.h"
#include "platform/sys/configstore.h"
#include "platform/sys/singleinstanceguard.h"
#include "platform/ui/application.h"
#include "platform/ui/invalidoperation.h"
#include "platform/ui/windowmessage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

namespace kx {
namespace {

// Keeps what follows the last colon of the meta-object class name, so "kx::TFoo" gives "TFoo";
// with no colon, lastIndexOf gives -1 and mid(0) keeps the whole name.
QString ClassNameWithoutNamespace(const QObject* object) {
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name.mid(name.lastIndexOf(u':') + 1);
}

// Shown whenever reading, writing or deleting the background picture's settings value fails.
void ReportSettingsStoreError() {
    ShowPromptMessageTo(nullptr, QStringLiteral("RARARUZIDI键打开或建立错误"));
}

// A minimised window comes back as it was before, maximised or not.
void RestoreMinimized(QWidget* window) {
    // Only the minimised flag is cleared, so a set Qt::WindowMaximized survives and the window
    // comes back maximised; show() makes it visible again.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

} // namespace

QWidget* FindWorkingWindow(const QString& formName) {
    // Working windows are matched by class name only, so "Foo" finds a visible top-level window of
    // class TFoo in any namespace, and the first match in topLevelWidgets order wins.
    const QString className = u'T' + formName;
    // A closed window lingers hidden until its deferred deletion: it is no
    // longer open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && ClassNameWithoutNamespace(window) == className)
            return window;
    }
    return nullptr;
}

TKXMain::TKXMain(QWidget* owner) : QObject(owner), owner_(owner) {
    // Only one manager may sit on an owner: any other TKXMain among the owner's children makes
    // construction throw before the event filter is installed.
    for (QObject* child : owner->children()) {
        if (child != this && qobject_cast<TKXMain*>(child))
            throw ui::EInvalidOperation(QStringLiteral("TKXMain"));
    }
    owner->installEventFilter(this);
    // Focus changes of any window reach NoteActivation, wrapped by ui::Guard like the other
    // connected handlers here.
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            ui::Guard([this](QWindow* window) { NoteActivation(window); }));
}

TKXMain::~TKXMain() = default;

void TKXMain::Start() {
    // Each message name gets its event type here; until then all three are QEvent::None, which no
    // event at or above QEvent::User can equal, so MainWindowProc acts on no message before Start.
    hideMessage_ = ui::RegisterWindowMessage(kHideFormMessage);
    showMessage_ = ui::RegisterWindowMessage(kShowFormMessage);
    closeMessage_ = ui::RegisterWindowMessage(kCloseFormMessage);
    CheckSingleInstance(ui::ApplicationTitle());
}

void TKXMain::CheckSingleInstance(const QString& title) {
    auto guard = std::make_unique<sys::SingleInstanceGuard>(title);
    // Only the first instance keeps the guard, in instanceGuard_, so it lives as long as this
    // manager and keeps answering activation requests from later copies.
    switch (guard->Acquire()) {
    case sys::SingleInstanceGuard::Status::First:
        connect(guard.get(), &sys::SingleInstanceGuard::ActivationRequested, this,
                ui::Guard([this] { BringOwnerForward(); }));
        instanceGuard_ = std::move(guard);
        return;
    case sys::SingleInstanceGuard::Status::AlreadyRunning:
        // A second copy tells the user, naming DataFolder through RunningCopyText when it is set,
        // asks the running copy to come forward, then asks the application to end; its own guard
        // is dropped on return.
        ShowPromptMessageTo(nullptr, DataFolder.isEmpty() ? QStringLiteral("程序已经运行")
                                                          : RunningCopyText(DataFolder));
        guard->RequestActivation();
        ui::RequestTerminate();
        return;
    case sys::SingleInstanceGuard::Status::Unavailable:
        // Without a place for the lock nobody can tell whether another copy
        // runs; refusing would lock the user out, so this one goes on.
        return;
    }
}

// Runs when another copy asks for activation: a minimised owner is restored first, then raised and
// activated.
void TKXMain::BringOwnerForward() {
    if (owner_->isMinimized())
        RestoreMinimized(owner_);
    owner_->raise();
    owner_->activateWindow();
}

bool TKXMain::eventFilter(QObject* watched, QEvent* event) {
    // A click anywhere in the main window, active or not, has the window
    // manager raise it.
    if (watched == owner_->windowHandle()) {
        if (event->type() == QEvent::MouseButtonPress)
            KeepChildrenAbove();
        // The press is only observed, never consumed, so the native window handles it as usual.
        return false;
    }
    if (watched != owner_)
        return false;
    // No exception may leave an event filter: a failure is told here, and a
    // close that failed on its way keeps the window.
    if (event->type() == QEvent::Close) {
        bool closing = false;
        // If MainFormClose throws, closing stays false, so the close event is ignored and
        // swallowed and the main window stays open.
        ui::Guarded([&] { closing = MainFormClose(); });
        if (!closing) {
            event->ignore();
            return true;
        }
    }
    // The native window exists only after a show, so its filter is installed here; on later shows
    // Qt only moves an already installed filter and adds no second one.
    if (event->type() == QEvent::Show && owner_->windowHandle())
        owner_->windowHandle()->installEventFilter(this);
    if (event->type() == QEvent::WindowActivate)
        KeepChildrenAbove();
    // Registered window messages have types at or above QEvent::User; MainWindowProc itself drops
    // any such event that is not a window message.
    if (event->type() >= QEvent::User)
        ui::Guarded([&] { MainWindowProc(event); });
    return false;
}

void TKXMain::NoteActivation(const QWindow* window) {
    // The activated window's form moves to the end of activationOrder_, so KeepChildrenAbove
    // raises it last and it ends on top; a window that is not a listed working window changes
    // nothing.
    for (const TChildForm& child : children_) {
        const QWidget* form = FindWorkingWindow(child.FormName);
        if (form && form->windowHandle() == window) {
            activationOrder_.removeAll(child.FormName);
            activationOrder_.append(child.FormName);
            // A click into the main window while a dialog blocked it has
            // raised it over the others.
            KeepChildrenAbove();
            return;
        }
    }
}

// The working windows belong to the main window and stay above it, as they
// were among themselves: using the main window's menu or tool bar, or
// closing a dialog, must not hide them behind it.
void TKXMain::KeepChildrenAbove() {
    // Raising in activationOrder_ order, oldest first, leaves the most recently active window on
    // top; closed or minimised windows are skipped.
    for (const QString& formName : activationOrder_) {
        QWidget* window = FindWorkingWindow(formName);
        if (window && !window->isMinimized())
            RaiseChild(window);
    }
}

void TKXMain::MainWindowProc(QEvent* event) {
    const auto* message = dynamic_cast<ui::WindowMessageEvent*>(event);
    if (!message)
        return;
    const auto child = std::find_if(children_.begin(), children_.end(), [&](const TChildForm& c) {
        // A negative message id never matches, even when a listed child carries that id.
        return message->WindowId() >= 0 && c.WindowId == message->WindowId();
    });
    if (child == children_.end())
        return;
    // Hide and show only flip Visible, which AnyChildVisible reads; close also clears
    // ExclusiveWindowOpen and unlists the child.
    if (event->type() == hideMessage_) {
        child->Visible = false;
    } else if (event->type() == showMessage_) {
        child->Visible = true;
    } else if (event->type() == closeMessage_) {
        ExclusiveWindowOpen = false;
        RemoveChild(child);
    }
}

void TKXMain::RemoveChild(std::list<TChildForm>::iterator child) {
    // MenuItem is a QPointer, so an item already deleted reads as null and is skipped; otherwise
    // it leaves its menu and is deleted later.
    if (QAction* item = child->MenuItem) {
        if (auto* menu = qobject_cast<QMenu*>(item->parent()))
            menu->removeAction(item);
        item->deleteLater();
    }
    activationOrder_.removeAll(child->FormName);
    // The iterator is invalid after erase, so nothing below touches child.
    children_.erase(child);
    // With no main menu, or an index past its actions, nothing more happens; a window menu left
    // with no items loses its caption and is hidden again, undoing RegisterChild.
    if (!MainMenu || MainMenuIndex >= MainMenu->actions().size())
        return;
    QAction* windowMenu = MainMenu->actions().at(MainMenuIndex);
    if (windowMenu->menu() && windowMenu->menu()->actions().isEmpty()) {
        windowMenu->setText(QString());
        windowMenu->setVisible(false);
    }
}

bool TKXMain::MainFormClose() {
    // Every listed window counts, not only the newest: closing over any open
    // working window would throw its unsaved edits away.
    for (auto child = children_.begin(); child != children_.end();) {
        if (FindWorkingWindow(child->FormName)) {
            ShowPromptMessageTo(nullptr, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
            return false;
        }
        // The iterator moves on before RemoveChild erases the entry; a child whose window is no
        // longer open is unlisted, so a close that goes through leaves children_ empty.
        auto stale = child++;
        RemoveChild(stale);
    }
    return true;
}

bool TKXMain::ActivateChild(const QString& formName) {
    const auto child = std::find_if(children_.begin(), children_.end(),
                                    [&](const TChildForm& c) { return c.FormName == formName; });
    if (child == children_.end())
        return false;
    QWidget* window = FindWorkingWindow(formName);
    // A listed name whose window is gone is unlisted and gives false, as an unlisted name does.
    if (!window) {
        RemoveChild(child);
        return false;
    }
    // An open window that is not minimised gets showNormal, which also ends maximising; a
    // minimised one comes back in its earlier state.
    if (window->isMinimized())
        RestoreMinimized(window);
    else
        window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

void TKXMain::RegisterChild(const QString& formName, qint64 id, const QString& caption,
                            std::function<void()> handler) {
    // New entries go to the front, which keeps children_ newest first.
    TChildForm& child = children_.emplace_front();
    child.WindowId = id;
    child.FormName = formName;
    // Shown last, it is the topmost until another one is activated.
    activationOrder_.removeAll(formName);
    activationOrder_.append(formName);
    // Here the window stays listed without a menu item, and its MenuItem stays null.
    if (!MainMenu || MainMenuIndex >= MainMenu->actions().size())
        return;
    QAction* windowMenu = MainMenu->actions().at(MainMenuIndex);
    windowMenu->setText(QStringLiteral("打开的窗口"));
    windowMenu->setVisible(true);
    // The action at MainMenuIndex must carry a submenu; the new item's triggered signal runs
    // handler.
    QAction* item = windowMenu->menu()->addAction(caption);
    connect(item, &QAction::triggered, this, ui::Guard(std::move(handler)));
    child.MenuItem = item;
}

TChildForm* TKXMain::FindChildById(qint64 id) {
    // Negative ids never match, as in MainWindowProc.
    if (id < 0)
        return nullptr;
    for (TChildForm& child : children_)
        if (child.WindowId == id)
            return &child;
    return nullptr;
}

TChildForm* TKXMain::FindChildByName(const QString& formName) {
    for (TChildForm& child : children_)
        if (child.FormName == formName)
            return &child;
    return nullptr;
}

bool TKXMain::AnyChildVisible() const {
    // True while any listed window has not been reported hidden; an empty list gives false.
    return std::any_of(children_.begin(), children_.end(),
                       [](const TChildForm& child) { return child.Visible; });
}

bool TKXMain::CheckBrowseRight(const QString& groupName, const QString& programName,
                               const QString& userId) {
    TRights rights;
    // A missing group or program is told to the user and denies browsing; a user without a rights
    // row falls through with Browse false, as ReadProgramRights left the flags at their defaults.
    switch (ReadProgramRights(DataBaseName, groupName, programName, userId, rights)) {
    case TRightsLookup::NoGroup:
        ShowPromptMessageTo(nullptr, groupName + QStringLiteral("程序组找不到"));
        return false;
    case TRightsLookup::NoProgram:
        ShowPromptMessageTo(nullptr, programName + QStringLiteral("程序找不到"));
        return false;
    case TRightsLookup::Read:
        break;
    }
    return rights.Browse;
}

bool TKXMain::SettingsStoreOpens() {
    // The read only tests whether the store opens; the value read is discarded.
    if (sys::ReadSettingsValue(ImageFile))
        return true;
    ReportSettingsStoreError();
    return false;
}

QString TKXMain::ChooseBackgroundPicture() {
    // Without an ImageFile name, or when the store will not open, no file dialog is shown.
    if (ImageFile.isEmpty() || !SettingsStoreOpens())
        return {};
    const QString path = QFileDialog::getOpenFileName(
        owner_, QString(), QString(),
        QStringLiteral("BMP,JPG,JPEG (*.bmp *.jpg *.jpeg *.BMP *.JPG *.JPEG)"));
    // A cancelled dialog gives an empty path.
    if (path.isEmpty())
        return {};
    if (!QFileInfo::exists(path)) {
        ShowPromptMessageTo(nullptr, QStringLiteral("图像文件不存在"));
        return {};
    }
    // The absolute path is both stored and returned.
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    if (!sys::WriteSettingsValue(ImageFile, fullPath)) {
        ReportSettingsStoreError();
        return {};
    }
    return fullPath;
}

void TKXMain::ClearBackgroundPicture() {
    // Without an ImageFile name nothing is deleted and no error is shown.
    if (!ImageFile.isEmpty() && !sys::DeleteSettingsValue(ImageFile))
        ReportSettingsStoreError();
}

QString TKXMain::ReadBackgroundPicture() {
    if (ImageFile.isEmpty())
        return {};
    const std::optional<QString> path = sys::ReadSettingsValue(ImageFile);
    if (!path) {
        ReportSettingsStoreError();
        return {};
    }
    // A failed read is reported; a stored path that is empty or no longer names a file gives an
    // empty result without a message.
    return !path->isEmpty() && QFileInfo(*path).isFile() ? *path : QString();
}

} // namespace kx

#include "moc_kxmain.cpp"
