/*
 * Gives the dialog-based form its event plumbing: it owns a companion made at construction, offers
 * the form's key, close-query, destroy and show work as handlers the companion runs, and sends
 * button clicks through a table of handlers, one per button. A close is settled by the action
 * FormClose picks, and activation runs FormActivate. Helpers copy the program's settings into a
 * companion before attaching it, and add bar buttons and size them to their captions.
 */
#include "frame/forms/kxformevents.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/deletionhold.h"
#include "frame/forms/kxchild.h"
#include "platform/db/database/session.h"
#include "platform/ui/application.h"
#include "platform/ui/closedwindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QPushButton>

namespace kx {

TKXFormEvents::TKXFormEvents(QWidget* owner) : QDialog(owner), KXChild(new TKXChild(this)) {
    KXChild->setObjectName(QStringLiteral("KXChild"));
    // What the window's saves left in the books' cache goes first, then the
    // freed memory goes back: queued calls run in the order they were made.
    if (QCoreApplication* program = QCoreApplication::instance())
        connect(
            this, &QObject::destroyed, program,
            [] { db::TSession::Default().ReleaseCachedPages(); }, Qt::QueuedConnection);
    ui::GiveMemoryBackWhenGone(*this);
}

int TKXFormEvents::ShowModal() {
    // The result is reset to Rejected first, so a modal run that ends without CloseWith reports
    // Rejected.
    setResult(QDialog::Rejected);
    return ui::ExecModal(*this);
}

void TKXFormEvents::SetOnClick(QAbstractButton* button, TClickHandler handler) {
    // Only the first SetOnClick for a button connects; later calls replace the table entry, which
    // the connection reads at click time, so one click runs just the latest handler.
    if (!clickHandlers_.contains(button))
        connect(button, &QAbstractButton::clicked, this, ui::Guard([this, button] {
                    if (const TClickHandler handler = clickHandlers_.value(button)) {
                        // The button's work may handle events, among them a close.
                        const TDeletionHold hold(this);
                        handler(button);
                    }
                }));
    clickHandlers_.insert(button, std::move(handler));
}

bool TKXFormEvents::HasOnClick(QAbstractButton* button) const {
    // A button with no entry, or with an empty handler, counts as having none.
    return static_cast<bool>(clickHandlers_.value(button));
}

bool TKXFormEvents::ClickByKey(QAbstractButton* button) {
    if (!button || !button->isEnabled() || !button->isVisibleTo(this) || !HasOnClick(button))
        return false;
    // Here the handler gets the form, not the button, as its sender.
    clickHandlers_.value(button)(this);
    return true;
}

TFormHandlers TKXFormEvents::Handlers() {
    TFormHandlers handlers;
    // No OnKeyPress is set, so the companion has no key-press work of the form's to run.
    handlers.OnKeyDown = [this](QObject*, int& key, ui::TShiftState shift) {
        FormKeyDown(key, shift);
    };
    handlers.OnCloseQuery = [this](QObject*, bool& canClose) { FormCloseQuery(canClose); };
    handlers.OnDestroy = [this](QObject*) { FormDestroy(); };
    handlers.OnShow = [this](QObject*) { FormShow(); };
    return handlers;
}

void TKXFormEvents::CloseWith(int result) {
    setResult(result);
    close();
}

// The companion has let the close through: only the action is left.
void TKXFormEvents::closeEvent(QCloseEvent* event) {
    // Ignored up front, so a caNone refusal or an exception leaves the window open.
    event->ignore();
    try {
        // caHide is the default: the accepted close then hides the window, and only caFree also
        // queues its deletion.
        TCloseAction action = TCloseAction::caHide;
        FormClose(action);
        if (action == TCloseAction::caNone)
            return;
        event->accept();
        if (action == TCloseAction::caFree)
            DeleteLaterWhenFree(this);
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TKXFormEvents::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Only gaining activation runs FormActivate; losing it does nothing.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    try {
        FormActivate();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void AttachCompanion(TKXChild& child, const TFormHandlers& handlers) {
    // The settings are copied before Attach, which styles the controls, so the styling uses these
    // colours, language and database.
    child.DataBaseName = kDatabaseName;
    child.Language = AppLanguage;
    child.Color = AppBrowseColor;
    child.LabelColor = AppLabelColor;
    child.EditColor = AppEditColor;
    child.ColorOnFocus = AppFocusColor;
    child.SqlType = urStandard;
    child.Attach(handlers);
}

QPushButton* AddBarButton(QWidget* bar, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, a focused bar button does not become the dialog's default button for
    // Enter.
    button->setAutoDefault(false);
    bar->layout()->addWidget(button);
    return button;
}

void FitBarCaptions(QWidget* bar) {
    for (QPushButton* button : bar->findChildren<QPushButton*>())
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 8);
}

} // namespace kx
