/*
 * Turns a TPrintChooserCall into a template chooser that is set up and then shown.
 * SetUpPrintChooser copies the call's keys, fields and bindings into the chooser and, when an
 * export name is given, prepares the spreadsheet export. ShowPrintChooser owns the chooser and
 * freezes the list's controls while the chooser runs modally. A finishing step thaws the controls
 * however the chooser ends.
 */
#include "tablereport/chooser/printchoosercall.h"

#include "core/appstate.h"
#include "core/messages.h"
#include "frame/controls/grids/gridfootertext.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"
#include "platform/ui/application.h"
#include "tablereport/chooser/selectprinttableform.h"
#include "tablereport/export/kxexcel.h"

#include <QPushButton>

#include <memory>

namespace kx {
namespace {

// A print field whose name contains this mark is an amount column and gets the grid's total in the
// export's footer row.
const QString kAmountMark = QStringLiteral("_NUMBER");

void SetUpExcel(TSelectPrintTableForm& chooser, const TPrintChooserCall& call) {
    chooser.ExcelNumberColumn = true;
    chooser.Button_Excel->setEnabled(true);
    chooser.KXExcel->SetDataSet(call.List);
    chooser.KXExcel->SetReportName(call.ExcelReportName);
    // Fields and footers are sized to the requested count even when PrintFields is shorter, and
    // the loop fills only the entries both have. For example, a count of 5 with 3 print fields
    // leaves entries 3 and 4 empty.
    const auto count = static_cast<qsizetype>(call.ExcelColumnCount);
    chooser.ExcelFields.resize(count);
    if (call.FooterGrid)
        chooser.ExcelFooters.resize(count);
    for (qsizetype i = 0; i < count && i < static_cast<qsizetype>(call.PrintFields.size()); ++i) {
        const TPrintFields& entry = call.PrintFields[static_cast<std::size_t>(i)];
        chooser.ExcelFields[i].FieldName = entry.FieldName;
        chooser.ExcelFields[i].Caption = entry.Caption;
        if (call.FooterGrid && entry.FieldName.contains(kAmountMark)) {
            chooser.ExcelFooters[i].FieldName = GetFooterText(*call.FooterGrid, entry.FieldName);
            // One refused column total marks the whole export as refused, and Button_ExcelClick
            // checks that mark before asking for a file.
            if (FooterRefused(*call.FooterGrid, entry.FieldName))
                chooser.ExcelTotalsRefused = true;
        }
    }
}

// Frees the chooser on the way out, before the list's controls wake again.
void ShowFocused(std::unique_ptr<TSelectPrintTableForm> chooser) {
    ForceForegroundFocus(chooser.get());
    ui::ExecModal(*chooser);
}

} // namespace

void SetUpPrintChooser(TSelectPrintTableForm& chooser, const TPrintChooserCall& call) {
    chooser.KindCaption1 = call.KindCaption1;
    // TemplateKind 2 fills the master-detail fields and any other value fills the master fields,
    // so the other list keeps what the chooser already held.
    if (call.TemplateKind == 2)
        chooser.PrintFieldsMD = call.PrintFields;
    else
        chooser.PrintFieldsM = call.PrintFields;
    chooser.DataSetLine1 = call.DataSetLine1;
    chooser.DataSetLine2 = call.DataSetLine2;
    chooser.TemplateTable.clear();
    chooser.TemplateDir = AppDataFolder;
    chooser.PrintIndex = call.PrintIndex;
    chooser.TemplateKind = call.TemplateKind;
    chooser.ReportDataSet = call.ReportDataSet;
    if (!call.ExcelReportName.isEmpty())
        SetUpExcel(chooser, call);
}

void ShowPrintChooser(const TPrintChooserCall& call) {
    // Created without an owner and held by the unique_ptr; ShowFocused takes it over and frees it
    // when it returns.
    auto chooser = std::make_unique<TSelectPrintTableForm>(nullptr);
    SetUpPrintChooser(*chooser, call);
    // Held as a QPointer, so neither step touches a list that was destroyed while the chooser was
    // open.
    const QPointer<db::TDataSet> list = call.List;
    if (list)
        list->DisableControls();
    // The list's controls coming back show its totals again, which can be
    // refused: they come back in the open, not in a guard's destructor.
    sys::RunThenFinish([&chooser] { ShowFocused(std::move(chooser)); },
                       [list] {
                           if (list)
                               list->EnableControls();
                       });
}

} // namespace kx
