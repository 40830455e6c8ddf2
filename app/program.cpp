#include "app/program.h"

#include "app/programicon.h"
#include "cashbook/registerwindows.h"
#include "core/messages.h"
#include "frame/admin/menu/registerwindows.h"
#include "frame/admin/users/userform.h"
#include "platform/print/printer.h"
#include "platform/sys/files.h"
#include "platform/sys/freedmemory.h"
#include "platform/ui/programlanguage.h"
#include "staff/registerwindows.h"
#include "tablereport/lists/userlistreport.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace kx {

void PrepareProgram() {
    sys::HoldAllocatorThresholds();
    sys::ShareOneHeap();
    sys::KeepNewFilesPrivate();
    // The desktop pairs the windows with the menu entry by its file's name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kxcashier"));
    QGuiApplication::setWindowIcon(ProgramIcon());
    ui::UseQtDialogs();
    ui::InstallQtTranslations();
    // Without a print queue, printing makes a PDF file that the desktop's
    // viewer shows to the user; the program says where it is kept.
    print::SetPdfViewer([](const QString& fileName) {
        ShowPrintedFile(fileName, [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        });
    });
    admin::RegisterWindows();
    cashbook::RegisterWindows();
    staff::RegisterWindows();
    SetUserListPrint(PrintUserList);
}

} // namespace kx
