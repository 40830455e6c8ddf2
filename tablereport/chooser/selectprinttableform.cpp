/*
 * Lists the catalogue rows of PrintIndex as radio buttons and runs print, preview, add, edit,
 * delete and spreadsheet export against the chosen one. FormShow binds the filler to the report
 * data set and the binding lines, opens the catalogue query and fills the list. Each command first
 * builds TChooserChecks from the query and the selection and asks CheckChooserCommand, which also
 * locates the chosen title in Query. Print and preview then load that row's fields and body into
 * ReportRunTime and fill it while TRecordKeeper holds the records of the filled data sets. Add and
 * edit run the designer and then reopen the list.
 */
#include "tablereport/chooser/selectprinttableform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "frame/controls/formimenames.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "platform/db/datasets/field.h"
#include "platform/print/printer.h"
#include "platform/sys/finally.h"
#include "platform/sys/money.h"
#include "platform/ui/application.h"
#include "tablereport/catalogue/printcatalogue.h"
#include "tablereport/designer/reportdesignform.h"
#include "tablereport/export/datasettoexcel.h"
#include "tablereport/export/kxexcel.h"
#include "tablereport/runtime/printerdevmode.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace kx {
namespace {

// The option key under which the full-page check box is stored through SetOption and read back on
// every show.
const QString kFullPageOption = QStringLiteral("整页打印");
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// Buttons sit at fixed offsets, with column n starting at 5 + n*75, so the bottom row's four
// buttons start at 5, 80, 155 and 230.
constexpr int kButtonStep = 75;
// Without the export button, Close moves into its column: 5 + 2*75 = 155.
constexpr int kCloseLeftWithoutExcel = 155;

QString AskExcelFileNameByDialog(QWidget* owner, const QString& suggested) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excl文件 (*.XLS *.xls)"));
    dialog.setDefaultSuffix(QStringLiteral("XLS"));
    // Exports are kept where the printed files are, made there if missing.
    QDir().mkpath(print::PdfFolder());
    dialog.setDirectory(print::PdfFolder());
    dialog.selectFile(suggested);
    // Cancel, or an empty selection, returns an empty name, which Button_ExcelClick takes as no
    // export.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// A title is shown as it is: "&" makes no mnemonic.
QString RadioText(const QString& name) {
    // For example, "A&B" becomes "A&&B", which the radio button shows as A&B.
    return QString(name).replace(u'&', QStringLiteral("&&"));
}

} // namespace

TSelectPrintTableForm::TSelectPrintTableForm(QWidget* parent)
    : QDialog(parent), KXExcel(new TKXExcel(this)), Button_Excel(new QPushButton(this)),
      Button_Print(new QPushButton(QStringLiteral("打印[F11]"), this)),
      Button_Pre(new QPushButton(QStringLiteral("打印预览"), this)),
      button_Add(new QPushButton(QStringLiteral("新增报表"), this)),
      button_Edit(new QPushButton(QStringLiteral("修改报表"), this)),
      Button_Delete(new QPushButton(QStringLiteral("删除报表"), this)),
      Button_Close(new QPushButton(QStringLiteral("关闭[F12]"), this)),
      CheckBox1(new QCheckBox(QStringLiteral("不满整页按整页打印"), this)),
      RadioGroup(new QButtonGroup(this)), RadioBox(new QScrollArea(this)),
      Query(new TKXQuery(this)), DS(new TKXDataSource(this)), radioLayout_(nullptr) {
    setWindowTitle(QStringLiteral("打印报表选择窗口"));
    // The fixed size matches the absolute geometries set below, which no layout adjusts.
    setFixedSize(316, 330);
    Button_Excel->setText(QStringLiteral("导到Excel"));
    Button_Excel->setEnabled(false);
    // The radio buttons sit in a vertical layout inside a scroll area, so titles that do not fit
    // make it scroll instead of growing the dialog.
    auto* radios = new QWidget;
    radioLayout_ = new QVBoxLayout(radios);
    radioLayout_->addStretch();
    RadioBox->setWidget(radios);
    RadioBox->setWidgetResizable(true);
    RadioBox->setGeometry(5, 5, 306, 200);
    CheckBox1->setGeometry(5, 212, 306, 22);
    BuildButtons();
    // The default way to ask for the export file: a save dialog owned by this form.
    AskExcelFileName = [this](const QString& suggested) {
        return AskExcelFileNameByDialog(this, suggested);
    };

    Query->setObjectName(QStringLiteral("Query"));
    Query->SetRequestLive(true);
    Query->SetFieldsData(CatalogueFieldsData());
    Query->SetKXDS(DS);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetDataSet(Query);
}

TSelectPrintTableForm::~TSelectPrintTableForm() {
    // The list's controls hear of the close; a refusal of theirs is told
    // later, as no exception may leave a destructor.
    sys::RunTellingLater([this] { Query->CloseQuery(); });
}

void TSelectPrintTableForm::BuildButtons() {
    const std::pair<QPushButton*, QPoint> places[] = {{button_Add, {5, 240}},
                                                      {button_Edit, {5 + kButtonStep, 240}},
                                                      {Button_Delete, {5 + 2 * kButtonStep, 240}},
                                                      {Button_Print, {5, 290}},
                                                      {Button_Pre, {5 + kButtonStep, 290}},
                                                      {Button_Excel, {5 + 2 * kButtonStep, 290}},
                                                      {Button_Close, {5 + 3 * kButtonStep, 290}}};
    for (const auto& [button, place] : places) {
        button->setGeometry(place.x(), place.y(), kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
    }
    Button_Excel->setObjectName(QStringLiteral("Button_Excel"));
    const std::pair<QPushButton*, void (TSelectPrintTableForm::*)()> clicks[] = {
        {Button_Print, &TSelectPrintTableForm::Button_PrintClick},
        {Button_Pre, &TSelectPrintTableForm::Button_PreClick},
        {button_Add, &TSelectPrintTableForm::button_AddClick},
        {button_Edit, &TSelectPrintTableForm::button_EditClick},
        {Button_Delete, &TSelectPrintTableForm::Button_DeleteClick},
        {Button_Excel, &TSelectPrintTableForm::Button_ExcelClick}};
    for (const auto& [button, handler] : clicks) {
        // The handler is copied out of the structured binding, because a lambda cannot capture a
        // structured binding before C++20.
        const auto click = handler;
        connect(button, &QPushButton::clicked, this,
                ui::Guard([this, click] { (this->*click)(); }));
    }
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox1, &QCheckBox::clicked, this, ui::Guard([this] { CheckBox1Click(); }));
}

void TSelectPrintTableForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    try {
        FormShow();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TSelectPrintTableForm::FormShow() {
    Query->SetDatabaseName(kDatabaseName);
    Query->SqlType = urStandard;
    ApplyImeToForm(this, AppImeName);
    // Bound on every show, so the data set and binding lines the caller set after construction
    // take effect.
    ReportRunTime.DataSet = ReportDataSet;
    ReportRunTime.SetSetData(FillerSetData(DataSetLine1, DataSetLine2));
    // Button_Excel is enabled only by the export set-up, so its state at show time tells whether
    // an export was offered.
    if (!Button_Excel->isEnabled()) {
        Button_Excel->hide();
        Button_Close->move(kCloseLeftWithoutExcel, Button_Close->y());
    }
    Query->YearMonthPrefix = YearMonthPrefixOf(AppToday);
    Query->UserName = AppUserName;
    Query->Today = AppToday;
    Query->ColorOnFocus = AppFocusColor;
    DS->SetBrowseColor(AppBrowseColor);
    DS->SetEditColor(AppEditColor);
    DS->SetColorOnFocus(AppFocusColor);
    DS->HookStateChange();
    // Without PrintIndex the query stays closed, the list stays empty and Checks reports the query
    // as inactive to every command.
    if (PrintIndex.isEmpty())
        ShowPromptMessage(QStringLiteral("没有GPRINT_INDEX"));
    else
        OpenCatalogue();
    FillTemplateList();
    CheckBox1->setChecked(IsOptionYes(kFullPageOption));
}

void TSelectPrintTableForm::OpenCatalogue() {
    Query->SQL().SetText(CatalogueSelect(PrintIndex, PrintType));
    Query->OpenQuery();
}

void TSelectPrintTableForm::FillTemplateList() {
    // Old buttons are removed and deleted before refilling, so the ids again run from 0 to n-1 in
    // step with names_.
    for (QAbstractButton* button : RadioGroup->buttons()) {
        RadioGroup->removeButton(button);
        delete button;
    }
    names_.clear();
    if (Query->Active()) {
        // Controls are disabled while the rows are walked, so bound controls do not follow each
        // step, and the cursor goes back to the first row.
        Query->DisableControls();
        for (Query->First(); !Query->Eof(); Query->Next())
            names_ << Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
        Query->First();
        Query->EnableControls();
    }
    for (int i = 0; i < names_.size(); ++i) {
        auto* radio = new QRadioButton(RadioText(names_[i]));
        // A long title keeps its whole width; the list scrolls sideways.
        radio->setMinimumWidth(radio->sizeHint().width());
        // Each button's id is its index in names_, which SelectedName relies on.
        RadioGroup->addButton(radio, i);
        radioLayout_->insertWidget(i, radio);
    }
    // The first title is preselected, so a single template can be printed without a click.
    if (!names_.isEmpty())
        RadioGroup->button(0)->setChecked(true);
}

std::optional<QString> TSelectPrintTableForm::SelectedName() const {
    const int id = RadioGroup->checkedId();
    // checkedId is -1 when no button is checked, and an id outside names_ pairs with no title;
    // both give no selection.
    if (id < 0 || id >= names_.size())
        return std::nullopt;
    return names_[id];
}

bool TSelectPrintTableForm::LocateTemplate(const QString& name) {
    return Query->Locate(QStringLiteral("PRINT_INDEX;PRINT_NAME"), QVariantList{PrintIndex, name});
}

bool TSelectPrintTableForm::LoadSelectedTemplate(bool isPreview) {
    // Reads the row that Locate moved Query to while the checks ran.
    const QString type = Query->FieldByName(QStringLiteral("PRINT_TYPE"))->AsString();
    const TPrintFieldsArray* fields = PrintFieldsOfType(type, PrintFieldsM, PrintFieldsMD);
    if (!fields) {
        ShowPromptMessage(QStringLiteral("没有打印字段列表"));
        return false;
    }
    ReportRunTime.PrintFields = *fields;
    SelectedPrintId = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    // The job, and the file printed without a queue, carry the report's name.
    ReportRunTime.Title = Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
    // A choose-only print stops before reading the body; preview still loads the body so the
    // report can be shown.
    if (ChooseOnly && !isPreview)
        return true;
    return LoadTemplateBody(ReportRunTime, {kDatabaseName, TemplateDir, TemplateTable},
                            SelectedPrintId);
}

TChooserChecks TSelectPrintTableForm::Checks() {
    TChooserChecks checks;
    checks.QueryActive = Query->Active();
    // RecordCount is asked only of an open query, and a closed query counts as 0 rows.
    checks.RowCount = checks.QueryActive ? Query->RecordCount() : 0;
    checks.SelectedName = SelectedName();
    checks.Locate = [this](const QString& name) { return LocateTemplate(name); };
    // The status check is set only when both a field and a data set are given.
    if (!StatusField.isEmpty() && StatusDataSet)
        checks.StatusAllows = [this] {
            return StatusAllows(StatusDataSet, StatusField, StatusValue);
        };
    checks.StatusValue = StatusValue;
    checks.SingleTemplate = SingleTemplate;
    return checks;
}

bool TSelectPrintTableForm::Refused(TChooserCommand command) {
    const TChooserVerdict verdict = CheckChooserCommand(command, Checks());
    // A non-empty prompt is shown whatever Proceed says, and an empty one stops silently.
    if (!verdict.Prompt.isEmpty())
        ShowPromptMessage(verdict.Prompt);
    return !verdict.Proceed;
}

void TSelectPrintTableForm::Button_PrintClick() {
    RunReport(false);
}

void TSelectPrintTableForm::Button_PreClick() {
    RunReport(true);
}

void TSelectPrintTableForm::RunReport(bool isPreview) {
    if (Refused(isPreview ? TChooserCommand::Preview : TChooserCommand::Print))
        return;
    // Checked after the verdict, so a bad selection is reported before a missing printer.
    if (!PrinterInstalled()) {
        ShowPromptMessage(QStringLiteral("未安装打印机"));
        return;
    }
    if (!LoadSelectedTemplate(isPreview))
        return;
    // A choose-only print ends the dialog here; SelectedPrintId and the filler's fields and title
    // hold the choice.
    if (ChooseOnly && !isPreview) {
        accept();
        return;
    }
    // VarName reaches the filler only in preview.
    if (isPreview && !VarName.isEmpty())
        ReportRunTime.SetVarValue(VarName, VarValue);
    // A CompanyName set by the caller overrides the application's company name for this run only.
    ReportRunTime.SetVarValue(QStringLiteral("单位名称"),
                              CompanyName.isEmpty() ? AppCompanyName : CompanyName);
    ReportRunTime.OneLongPage = OneLongPage;
    ReportRunTime.DataSet = ReportDataSet;
    ReportRunTime.AddSpace = CheckBox1->isChecked();
    // Filling walks every data set it reads; the caller's lists keep their
    // records whatever the filler does.
    const TRecordKeeper keeper(FilledDataSets(ReportDataSet, ReportRunTime));
    // The keeper lives until the method ends, so the records are restored after preview or print
    // returns, also when an exception leaves.
    if (isPreview)
        ReportRunTime.PrintPreview(true);
    else
        ReportRunTime.Print(1);
}

void TSelectPrintTableForm::button_AddClick() {
    // With both kind captions set, the user picks the kind and 0 cancels; otherwise the caller's
    // TemplateKind stands, e.g. 2 goes straight to an MD design.
    if (!KindCaption1.isEmpty() && !KindCaption2.isEmpty()) {
        const int kind = SelectOneOfTwo(KindCaption1, KindCaption2, QStringLiteral("设置选择窗口"));
        if (kind == 0)
            return;
        TemplateKind = kind;
    }
    if (Refused(TChooserCommand::Add))
        return;
    // A TemplateKind other than 1 or 2 adds nothing.
    if (TemplateKind == 1)
        RunDesigner(QStringLiteral("M"), QString());
    else if (TemplateKind == 2)
        RunDesigner(QStringLiteral("MD"), QString());
}

void TSelectPrintTableForm::button_EditClick() {
    if (Refused(TChooserCommand::Edit))
        return;
    const QString type = Query->FieldByName(QStringLiteral("PRINT_TYPE"))->AsString();
    // A row whose type has no field list is left without a prompt, unlike printing, which shows
    // one.
    if (!PrintFieldsOfType(type, PrintFieldsM, PrintFieldsMD))
        return;
    RunDesigner(type, Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString(),
                Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString());
}

void TSelectPrintTableForm::SetUpDesigner(TReportDesignForm& designer,
                                          const QString& printType) const {
    // Only a master design gets the one-long-page setting and the report data set; any other type
    // is given the MD fields and neither of these.
    const bool master = printType == u"M";
    designer.PrintFields = master ? PrintFieldsM : PrintFieldsMD;
    designer.DatabaseName = kDatabaseName;
    ApplyImeToForm(&designer, AppImeName);
    if (master) {
        designer.Filler.OneLongPage = OneLongPage;
        designer.ReportDataSet = ReportDataSet;
    }
    designer.PrintType = printType;
    designer.TemplateDir = TemplateDir;
    designer.TemplateTable = TemplateTable;
    designer.PrintIndex = PrintIndex;
    designer.DataSetLine1 = DataSetLine1;
    designer.DataSetLine2 = DataSetLine2;
    designer.CompanyName = AppCompanyName;
}

void TSelectPrintTableForm::RunDesigner(const QString& printType, const QString& printId,
                                        const QString& title) {
    // Owned for this call only: exec runs the designer modally and the pointer frees it on return.
    const auto designer = std::make_unique<TReportDesignForm>();
    SetUpDesigner(*designer, printType);
    if (!printId.isEmpty()) {
        designer->PrintId = printId;
        designer->ReportTitle = title;
        // A missing body is told to the user; the designer opens empty.
        designer->OpenCatalogueTemplate();
    }
    designer->exec();
    // Reopened after the designer closes, since a save there can add or retitle catalogue rows.
    Reopen();
}

void TSelectPrintTableForm::Reopen() {
    // Closed first so that OpenCatalogue sets the statement of a closed query; without PrintIndex
    // the list comes back empty.
    Query->CloseQuery();
    if (!PrintIndex.isEmpty())
        OpenCatalogue();
    FillTemplateList();
}

void TSelectPrintTableForm::Button_DeleteClick() {
    if (Refused(TChooserCommand::Delete))
        return;
    // Deletes the row that Locate reached during the checks, then refills the list so the ids
    // match names_ again.
    Query->DeleteRecord();
    FillTemplateList();
}

void TSelectPrintTableForm::Button_ExcelClick() {
    // A refused total calls RaiseMoneyOutOfRange before any file name is asked or anything is
    // written.
    if (ExcelTotalsRefused)
        sys::RaiseMoneyOutOfRange();
    KXExcel->SetID(ExcelNumberColumn);
    // The report name is offered as the file name, and an empty answer means the export was
    // cancelled.
    const QString fileName = AskExcelFileName(KXExcel->ReportName());
    if (fileName.isEmpty())
        return;
    TDatasetToExcel writer;
    writer.SetDataset(KXExcel->DataSet());
    writer.SetID(KXExcel->ID());
    writer.ExportToFile(fileName, ExcelFields, ExcelTitles, ExcelFooters);
}

void TSelectPrintTableForm::CheckBox1Click() {
    // Each click stores the choice at once, and the next chooser reads it back in FormShow.
    SetOption(kFullPageOption,
              CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
}

void TSelectPrintTableForm::keyPressEvent(QKeyEvent* event) {
    // Shortcuts act only while their button is enabled and go through click(), so they run the
    // same connected handler as the mouse.
    if (event->key() == Qt::Key_F11 && Button_Print->isEnabled()) {
        Button_Print->click();
        return;
    }
    if (event->key() == Qt::Key_F12 && Button_Close->isEnabled()) {
        Button_Close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kx
