#pragma once
// All of the grid's links in one object: the grid makes it first, so that
// every collaborator made after it finds its view of the grid there.

#include "grid/dbgrid/celleditinglink.h"
#include "grid/dbgrid/columnslink.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/datalinkreactions.h"
#include "grid/dbgrid/editactionslink.h"
#include "grid/dbgrid/filterrowlink.h"
#include "grid/dbgrid/footerlink.h"
#include "grid/dbgrid/inputlink.h"
#include "grid/dbgrid/layoutlink.h"
#include "grid/dbgrid/painterlink.h"
#include "grid/dbgrid/selectionlink.h"
#include "grid/dbgrid/titlelink.h"

namespace kx {

struct TCustomDBGridX::TLinks {
    explicit TLinks(TCustomDBGridX& grid)
        : Selection(grid), FilterRow(grid), CellEditing(grid), Painter(grid), Input(grid),
          Title(grid), Footer(grid), Layout(grid), EditActions(grid), Columns(grid),
          DataLink(grid) {}
    TSelectionLink Selection;
    TFilterRowLink FilterRow;
    TCellEditingLink CellEditing;
    TPainterLink Painter;
    TInputLink Input;
    TTitleLink Title;
    TFooterLink Footer;
    TLayoutLink Layout;
    TEditActionsLink EditActions;
    TColumnsLink Columns;
    TDataLinkReactions DataLink;
};

} // namespace kx
