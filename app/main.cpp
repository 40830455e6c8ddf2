// kxcashier: the cashier bookkeeping program.

#include "app/program.h"
#include "frame/app/startup.h"
#include "grid/gridunit.h"
#include "platform/ui/application.h"
#include "platform/ui/programlanguage.h"

#include <QScopeGuard>

// The splash's shortest time on screen; a build that times the start-up
// work alone sets 0.
#ifndef KX_SPLASH_MS
#define KX_SPLASH_MS 3000
#endif

int main(int argc, char** argv) {
    kx::ui::UseProgramFormats();
    kx::ui::Application app(argc, argv);
    kx::PrepareProgram();
    // The grid unit that start-up begins ends after the last window.
    const auto endGridUnit = qScopeGuard(kx::EndGridUnit);
    kx::TRunningProgram program = kx::StartProgram(KX_SPLASH_MS);
    if (!program.MainForm)
        return 0;
    program.MainForm->show();
    return app.exec();
}
