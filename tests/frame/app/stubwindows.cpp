/*
 * Stands in for working windows as test doubles: the constructor registers a factory for each stub
 * class under its form name, and the destructor unregisters those names. Each stub posts show and
 * close messages, tagged with its window handle, to its parent widget, and deletes itself once
 * closed.
 */
#include "tests/frame/app/stubwindows.h"

#include "frame/forms/kxmain.h"
#include "platform/ui/windowmessage.h"

#include <QCloseEvent>

namespace kx::test {
namespace {

template <typename W> void RegisterStub(const QString& formName) {
    TWindowRegistry::Register(formName, [](QWidget* owner) { return new W(owner); });
}

// Must list exactly the names the constructor registers, because the destructor unregisters only
// these.
const QStringList kFormNames = {"MoneyIntoOutForm", "IntoOutMoneyAccountForm",
                                "MoneyAccountForm", "DeleteDataForm",
                                "UserForm",         "PasswordChangeForm"};

} // namespace

StubWindow::StubWindow(QWidget* owner) : QWidget(owner, Qt::Window), id_(ui::WindowHandle(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(300, 200);
}

qint64 StubWindow::ShowInPlace(int) {
    ++ShowInPlaceCalls;
    QWidget* main = parentWidget();
    // Reports a close instead of a show, never shows the window, and returns 0 in place of the id.
    if (FailPlacement) {
        ui::PostWindowMessage(main, ui::RegisterWindowMessage(kCloseFormMessage), id_);
        return 0;
    }
    ui::PostWindowMessage(main, ui::RegisterWindowMessage(kShowFormMessage), id_);
    show();
    return id_;
}

// Posts the close before accepting the event.
void StubWindow::closeEvent(QCloseEvent* event) {
    ui::PostWindowMessage(parentWidget(), ui::RegisterWindowMessage(kCloseFormMessage), id_);
    event->accept();
}

StubFactories::StubFactories() {
    RegisterStub<TMoneyIntoOutForm>("MoneyIntoOutForm");
    RegisterStub<TIntoOutMoneyAccountForm>("IntoOutMoneyAccountForm");
    RegisterStub<TMoneyAccountForm>("MoneyAccountForm");
    RegisterStub<TDeleteDataForm>("DeleteDataForm");
    RegisterStub<TUserForm>("UserForm");
    RegisterStub<TPasswordChangeForm>("PasswordChangeForm");
}

StubFactories::~StubFactories() {
    for (const QString& name : kFormNames)
        TWindowRegistry::Unregister(name);
}

} // namespace kx::test

#include "moc_stubwindows.cpp"
