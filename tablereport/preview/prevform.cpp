/*
 * Builds the preview window and carries out its commands. The toolbar buttons and popup menu items
 * are made by AddButton and AddItem, which wrap each member command in ui::Guard. Paging goes
 * through ShowPage, which also rewrites the status bar. The print-setup button either picks a
 * stored layout or edits the report's margins and saves them to the database; either way the user
 * is told to reopen the preview. CreatePrevForm records the new window in PrevForm and attaches
 * the printer, and closing the window notifies that printer.
 */
#include "tablereport/preview/prevform.h"

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brpreview.h"
#include "bandreport/engine/brprinter.h"
#include "bandreport/pages/brexportfilter.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/settingfunctions.h"
#include "core/sqlfunctions.h"
#include "frame/controls/panels/radiogroup.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "platform/ui/application.h"
#include "platform/ui/closedwindow.h"
#include "platform/ui/keypreview.h"
#include "tablereport/export/kxexcel.h"
#include "tablereport/preview/prevformlogic.h"
#include "tablereport/preview/setprintform.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {
namespace {

// The zoom the preview starts at and returns to on "按1:1显示".
constexpr int kFullZoom = 100;
// Shown after a layout or margin change, which the open preview does not redraw with.
const QString kReopenPrompt = QStringLiteral("请关闭打印预览窗口后，再重新打开");

} // namespace

// Set by CreatePrevForm; because the window deletes itself on close, this pointer becomes null
// then.
QPointer<TPrevForm> PrevForm;

// Every child is parented to the window, so all of them are freed with it.
TPrevForm::TPrevForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), OwnBRPre(new TBRPreview(this)),
      sbarPrint(new QStatusBar(this)), KXExcel(new TKXExcel(this)),
      TextFilter(new TBRTextFilter(this)), ToolBar(new QToolBar(this)), PopupMenu(new QMenu(this)) {
    // Closing deletes the window, which empties PrevForm and any other QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PrevForm"));
    setWindowTitle(QStringLiteral("打印预览窗口"));
    // Where no window manager maximises it, it still fills the screen.
    resize(screen()->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    OwnBRPre->setObjectName(QStringLiteral("OwnBRPre"));
    OwnBRPre->SetZoom(kFullZoom);
    sbarPrint->setObjectName(QStringLiteral("sbarPrint"));
    KXExcel->setObjectName(QStringLiteral("KXExcel"));
    BuildPopupMenu();
    BuildToolBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(OwnBRPre, 1);
    layout->addWidget(sbarPrint);
    // A right-click on the preview opens the same menu that hangs off the print button.
    OwnBRPre->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OwnBRPre, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(OwnBRPre->mapToGlobal(at)); });
    // Each time a new page becomes available, the view returns to page 1.
    OwnBRPre->OnPageAvailable = [this](QObject*, int) { PageAvailable(); };
    // Keys are seen here before the focused child; a true result from KeyDown consumes the key.
    new ui::KeyPreview(this, [this](QKeyEvent* event) { return KeyDown(event); });
    OwnBRPre->setFocus();
    ui::GiveMemoryBackWhenGone(*this);
}

// The action and the tool button QToolBar makes for it both get the name, so either can be found
// by it.
QAction* TPrevForm::AddButton(const QString& name, const QString& caption,
                              void (TPrevForm::*command)()) {
    QAction* action = ToolBar->addAction(caption);
    action->setObjectName(name);
    ToolBar->widgetForAction(action)->setObjectName(name);
    connect(action, &QAction::triggered, this, ui::Guard([this, command] { (this->*command)(); }));
    return action;
}

// The action is also added to the window so its shortcut works while the menu is closed.
QAction* TPrevForm::AddItem(const QString& caption, const QKeySequence& key,
                            void (TPrevForm::*command)()) {
    QAction* action = PopupMenu->addAction(caption);
    action->setShortcut(key);
    addAction(action);
    connect(action, &QAction::triggered, this, ui::Guard([this, command] { (this->*command)(); }));
    return action;
}

void TPrevForm::BuildToolBar() {
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Button_OneToOne = AddButton(QStringLiteral("Button_OneToOne"), QStringLiteral("按1:1显示"),
                                &TPrevForm::OneToOne);
    Button_WholePage = AddButton(QStringLiteral("Button_WholePage"), QStringLiteral("整页显示"),
                                 &TPrevForm::WholePage);
    Button_First =
        AddButton(QStringLiteral("Button_First"), QStringLiteral("第一页"), &TPrevForm::FirstPage);
    Button_Prior =
        AddButton(QStringLiteral("Button_Prior"), QStringLiteral("前一页"), &TPrevForm::PriorPage);
    Button_Next =
        AddButton(QStringLiteral("Button_Next"), QStringLiteral("下一页"), &TPrevForm::NextPage);
    Button_Last =
        AddButton(QStringLiteral("Button_Last"), QStringLiteral("末一页"), &TPrevForm::LastPage);
    Button_Print = AddButton(QStringLiteral("Button_Print"), QStringLiteral("F11 打印"),
                             &TPrevForm::PrintReport);
    Button_Set = AddButton(QStringLiteral("Button_Set"), QStringLiteral("打印设置"),
                           &TPrevForm::PrintSetClick);
    Button_Excel = AddButton(QStringLiteral("Button_Excel"), QStringLiteral("导到Excel"),
                             &TPrevForm::ExportToExcel);
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("F4 关闭"),
                             &TPrevForm::CloseClick);
    // These two start hidden.
    Button_Set->setVisible(false);
    Button_Excel->setVisible(false);
    // The cast holds because QToolBar shows each action through a QToolButton. MenuButtonPopup
    // makes a click print and the arrow open PopupMenu.
    auto* printButton = static_cast<QToolButton*>(ToolBar->widgetForAction(Button_Print));
    printButton->setMenu(PopupMenu);
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
}

void TPrevForm::BuildPopupMenu() {
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Ctrl+P runs RepaintLatest, which only repaints the window in PrevForm.
    PrinterSetupItem = AddItem(QStringLiteral("打印机设定"), QKeySequence(Qt::CTRL | Qt::Key_P),
                               &TPrevForm::RepaintLatest);
    ZoomInItem =
        AddItem(QStringLiteral("放大"), QKeySequence(Qt::CTRL | Qt::Key_Up), &TPrevForm::ZoomIn);
    ZoomOutItem =
        AddItem(QStringLiteral("缩小"), QKeySequence(Qt::CTRL | Qt::Key_Down), &TPrevForm::ZoomOut);
}

// Any modifier leaves the key unhandled, so Ctrl+Up, Ctrl+Down and Ctrl+P reach their actions. F11
// and F4 act only while their buttons are enabled, but Escape always closes.
bool TPrevForm::KeyDown(QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_F11 && Button_Print->isEnabled()) {
        PrintReport();
        return true;
    }
    if ((event->key() == Qt::Key_F4 && Button_Close->isEnabled()) ||
        event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

int TPrevForm::PageCount() const {
    // With no printer attached there are no pages, and the last-page command asks for page 0.
    return OwnBRPre->Printer() ? OwnBRPre->Printer()->PageCount() : 0;
}

// The status text is built from the page number read back from the preview, not from the requested
// page.
void TPrevForm::ShowPage(int page) {
    OwnBRPre->SetPageNumber(page);
    sbarPrint->showMessage(PagingStatusText(PageCount(), OwnBRPre->PageNumber()));
}

void TPrevForm::PageAvailable() {
    OwnBRPre->SetPageNumber(1);
    sbarPrint->showMessage(NewPageStatusText(PageCount(), OwnBRPre->PageNumber()));
}

void TPrevForm::OneToOne() {
    OwnBRPre->SetZoom(kFullZoom);
}

void TPrevForm::WholePage() {
    OwnBRPre->FitWholePage();
}

void TPrevForm::FirstPage() {
    ShowPage(1);
}

void TPrevForm::PriorPage() {
    ShowPage(OwnBRPre->PageNumber() - 1);
}

void TPrevForm::NextPage() {
    ShowPage(OwnBRPre->PageNumber() + 1);
}

void TPrevForm::LastPage() {
    ShowPage(PageCount());
}

void TPrevForm::CloseClick() {
    close();
}

// One step per key press, e.g. zoom 100 becomes 101 after Ctrl+Up.
void TPrevForm::ZoomBy(int step) {
    OwnBRPre->SetZoom(OwnBRPre->Zoom() + step);
}

void TPrevForm::ZoomIn() {
    ZoomBy(1);
}

void TPrevForm::ZoomOut() {
    ZoomBy(-1);
}

void TPrevForm::RepaintLatest() {
    // Acts on the newest preview window, not necessarily this one, and does nothing once that
    // window has closed.
    if (PrevForm)
        PrevForm->update();
}

void TPrevForm::PrintReport() {
    // F11 reaches here from the key filter, which has no guard of its own:
    // a failed print is shown here rather than let out into the dispatch.
    try {
        TBRPrinter* printer = OwnBRPre->Printer();
        if (printer && printer->Report())
            printer->Report()->PrintToPrinter();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TPrevForm::ExportToExcel() {
    // ExcelNumberColumn decides whether the workbook gets the "序号" column.
    KXExcel->SetID(ExcelNumberColumn);
    KXExcel->ExportToExcel(ExcelFields, ExcelTitles, ExcelFooters);
}

void TPrevForm::PrintSetClick() {
    if (LayoutChoice)
        ChooseLayout();
    else
        SetMargins();
}

void TPrevForm::ChooseLayout() {
    // With no layouts in LayoutNames, nothing is offered.
    const QList<TLayoutItem> items = ParseLayoutItems(LayoutNames);
    if (items.isEmpty())
        return;
    TSelectItemQueryForm form(this);
    form.setWindowTitle(QStringLiteral("打印设置"));
    for (const TLayoutItem& item : items)
        form.RadioGroup->AddItem(item.Text);
    form.RadioGroup->SetItemIndex(LayoutIndex);
    // ChosenItem counts from 1 while LayoutIndex counts from 0. Picking the third item gives
    // ChosenItem 3 and LayoutIndex 2. A cancel or a re-pick of the current layout saves nothing.
    if (ui::ExecModal(form) != QDialog::Accepted || form.ChosenItem - 1 == LayoutIndex)
        return;
    LayoutIndex = form.ChosenItem - 1;
    const bool setting = items.value(LayoutIndex).IsSetting;
    // A setting-type item is stored under the key prefixed with "Set", e.g. LayoutKey "X" becomes
    // "SetX".
    WriteSettingValue(setting ? "Set" + LayoutKey : LayoutKey, QString::number(LayoutIndex));
    ShowPromptMessage(kReopenPrompt);
}

void TPrevForm::SetMargins() {
    if (!Report) {
        ShowPromptMessage(QStringLiteral("没有报表对象"));
        return;
    }
    TBRPage& page = Report->Page();
    TSetPrintForm form(this);
    // The dialog works in doubles and is given the totals it keeps the margins within.
    form.Top = double(page.GetDimension(TBRPage::TopMarginIndex));
    form.Bottom = double(page.GetDimension(TBRPage::BottomMarginIndex));
    form.Left = double(page.GetDimension(TBRPage::LeftMarginIndex));
    form.Right = double(page.GetDimension(TBRPage::RightMarginIndex));
    form.VerticalMarginTotal = VerticalMarginTotal;
    form.HorizontalMarginTotal = HorizontalMarginTotal;
    if (ui::ExecModal(form) != QDialog::Accepted)
        return;
    page.SetDimension(TBRPage::TopMarginIndex, form.Top);
    page.SetDimension(TBRPage::BottomMarginIndex, form.Bottom);
    page.SetDimension(TBRPage::LeftMarginIndex, form.Left);
    page.SetDimension(TBRPage::RightMarginIndex, form.Right);
    const QString name = Report->objectName();
    // The stored values are read back from the page after SetDimension rather than taken from the
    // dialog.
    const TReportMargins margins{double(page.TopMargin()), double(page.BottomMargin()),
                                 double(page.LeftMargin()), double(page.RightMargin())};
    // An existing row for the report's name is updated; otherwise a new row is inserted.
    const bool stored = !GetSqlFirstValue(kDatabaseName, MarginRowSql(name)).isEmpty();
    const QString sql = stored ? MarginUpdateSql(name, margins) : MarginInsertSql(name, margins);
    // The reopen prompt follows even after a failed save.
    if (!ExecSqlText(kDatabaseName, sql))
        ShowErrorMessage(QStringLiteral("设置参数保存错误"));
    ShowPromptMessage(kReopenPrompt);
}

void TPrevForm::closeEvent(QCloseEvent* event) {
    // The attached printer learns of the close before the window goes away.
    if (TBRPrinter* printer = OwnBRPre->Printer())
        printer->NotifyReportPreviewClosed();
    QWidget::closeEvent(event);
}

void TPrevForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Each time the window becomes active it moves back to the top-left of its screen's available
    // area.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && screen())
        move(screen()->availableGeometry().topLeft());
}

TPrevForm* CreatePrevForm(QWidget* owner, QObject* printer) {
    auto* form = new TPrevForm(owner);
    PrevForm = form;
    // An object that is not a TBRPrinter attaches null, which leaves zero pages and makes printing
    // do nothing.
    form->OwnBRPre->AttachPrinter(qobject_cast<TBRPrinter*>(printer));
    return form;
}

} // namespace kx

#include "moc_prevform.cpp"
