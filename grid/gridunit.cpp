/*
 * Starts and ends the grid library; the end releases the shared resources and clears each
 * registration the start made.
 */
#include "grid/gridunit.h"

#include "grid/data/propertyinterceptors.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columnxinterceptors.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/editing/dbgridinplaceedit.h"
#include "grid/exchange/gridclipboard.h"
#include "grid/find/dbgridxfinddlg.h"
#include "grid/paint/gridpictures.h"

namespace kx {

void StartGridUnit() {
    // Existing resources mark a started library, so a second start does nothing.
    if (GridUnitResources())
        return;
    CreateGridUnitResources();
    RegisterFormInterceptor();
    RegisterColumnInterceptors();
    CreateDefaultGridStyle();
    CreateGridDataService();
    RegisterGridClipboardCommands();
    RegisterGridFindDialog();
    RegisterDBGridEditor();
    LoadGridPictures();
}

void EndGridUnit() {
    // Registrations are cleared before the data service and style are destroyed.
    DestroyGridUnitResources();
    GridClipboardCommands = {};
    GridFindDialogProc = nullptr;
    DBGridEditorFactory = nullptr;
    DestroyGridDataService();
    DestroyDefaultGridStyle();
}

} // namespace kx
