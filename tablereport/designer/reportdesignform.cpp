/*
 * Runs the template designer window: a page widget on a sheet inside a scroll area, menus and
 * toolbars whose actions call member commands through ui::Guard, and a side bar of number formats,
 * variables and field lists. A template comes from a file, from a byte stream owned by the caller
 * or from a catalogue kept in files or a database table. document_ records that source, and
 * SaveTemplate uses it through SaveTargetOf to choose where to write. Most commands end the
 * in-place cell edit, change the TReportControl, then resize, centre or repaint the page and mark
 * the document unsaved. The font bar shows the selected cell's font through ShowSelectedFont and
 * applies the user's choice back through ApplyFontBar.
 */
#include "tablereport/designer/reportdesignform.h"

#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/selectitemqueryform.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/params.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/messagedialog.h"
#include "tablereport/catalogue/printcatalogue.h"
#include "tablereport/catalogue/printtablechoice.h"
#include "tablereport/catalogue/saveprinttableeditform.h"
#include "tablereport/catalogue/saveprinttableform.h"
#include "tablereport/designer/borderform.h"
#include "tablereport/designer/cellfontform.h"
#include "tablereport/designer/colorform.h"
#include "tablereport/designer/designerlogic.h"
#include "tablereport/designer/diagonalform.h"
#include "tablereport/designer/frmnewtable.h"
#include "tablereport/designer/marginkform.h"
#include "tablereport/designer/vsplitform.h"
#include "tablereport/model/templatestream.h"
#include "tablereport/preview/reportcontrolwidget.h"
#include "tablereport/runtime/printerdevmode.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx {
namespace {

// This caption is shown at start-up before any template loads and again after CloseTemplate.
const QString kNoReport = QStringLiteral("[无报表]");
const QString kInfoCaption = QStringLiteral("提示信息");

// Always a warning icon with a single OK button.
void ShowBox(QWidget* owner, const QString& caption, const QString& text) {
    ui::ShowMessageDialog(owner, caption, text, ui::MessageIcon::Warning, ui::MessageButtons::Ok);
}

// Returns an empty string when the user cancels or selects nothing. Open mode accepts only
// existing files, and start, when given, is preselected.
QString AskFileName(QWidget* owner, QFileDialog::AcceptMode mode, const QStringList& filters,
                    const QString& start, const QString& suffix = {}) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    if (!start.isEmpty())
        dialog.selectFile(start);
    // selectedFiles is checked as well as the result, so constFirst is never called on an empty
    // list.
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Built once, on the first call, and shared by the open and save dialogs.
const QStringList& TemplateFilters() {
    static const QStringList filters{QStringLiteral("报表模板 (*.Rep)"),
                                     QStringLiteral("All Files (*.*)")};
    return filters;
}

QToolButton* ToggleButton(const QString& text, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(true);
    return button;
}

// Returns the first pressed button as 0, 1 or 2, or -1 when none is pressed. MakeGroup keeps at
// most one button pressed.
int PressedIndex(const std::array<QToolButton*, 3>& group) {
    for (int i = 0; i < 3; ++i)
        if (group[i]->isChecked())
            return i;
    return -1;
}

// One button of a group down at most, and none when the user lifts it.
void MakeGroup(const std::array<QToolButton*, 3>& group, const std::function<void()>& changed) {
    // The group is captured by value, an array of three pointers, so each lambda outlives this
    // call. setChecked does not emit clicked, so lowering the other buttons does not run changed
    // again.
    for (QToolButton* button : group)
        QObject::connect(button, &QToolButton::clicked, button, ui::Guard([group, button, changed] {
                             if (button->isChecked())
                                 for (QToolButton* other : group)
                                     if (other != button)
                                         other->setChecked(false);
                             // changed also runs when the user lifts the only pressed button, so
                             // PressedIndex then reports -1.
                             changed();
                         }));
}

} // namespace

// Page's parent is a fresh sheet widget owned by the dialog. The sheet is handed to ScrollBox
// below, and Centre positions the page on it.
TReportDesignForm::TReportDesignForm(QWidget* parent)
    : QDialog(parent), Page(new TReportControlWidget(&measurer_, new QWidget(this))),
      ScrollBox(new QScrollArea(this)), MainMenu(new QMenuBar(this)), FontBox(new QComboBox(this)),
      SizeBox(new QComboBox(this)), FormatBox(new QComboBox(this)),
      VariableBox(new QComboBox(this)), MasterList(new QListWidget(this)),
      DetailList(new QListWidget(this)), catalogue_(new TKXQuery(this)),
      catalogueUpdate_(new db::TUpdateSQL(this)) {
    // The catalogue query and its update object are wired before any command can save into the
    // catalogue.
    SetupCatalogueQuery(*catalogue_, *catalogueUpdate_);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    Page->Control.PrinterPage = CurrentPrinterPage;
    // Each change of selection refreshes the font bar from the selected cell.
    Page->Control.OnSelectCell = [this] { ShowSelectedFont(); };
    Page->OnZoomReset = [this] { Centre(); };
    resize(1000, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu);
    BuildMenu();
    BuildToolBars(layout);
    auto* body = new QHBoxLayout;
    BuildSideBar(body);
    // The page lies on a sheet the scroll box shows, so it can sit centred.
    QWidget* sheet = Page->parentWidget();
    sheet->setBackgroundRole(QPalette::Dark);
    sheet->setAutoFillBackground(true);
    // The scroll area takes over the sheet. It must not resize the sheet itself, because Centre
    // sets the sheet's size.
    ScrollBox->setWidget(sheet);
    ScrollBox->setWidgetResizable(false);
    body->addWidget(ScrollBox, 1);
    layout->addLayout(body, 1);

    FillFontBox();
    SizeBox->setEditable(true);
    SizeBox->addItems(DesignerFontSizes());
    SizeBox->setCurrentText(QStringLiteral("9"));
    // The order matters: the document starts saved with the empty caption, then a template named
    // on the command line may replace both, and only then is the page laid out and sized.
    MarkSaved();
    SetCaption(kNoReport);
    OpenStartupArgument();
    LayOutPage();
    Page->UpdateSize();

    // textActivated fires only on the user's choice, so ShowSelectedFont setting the boxes does
    // not write the font back into cells.
    connect(FontBox, &QComboBox::textActivated, this, ui::Guard([this] { ApplyFontBar(); }));
    connect(SizeBox, &QComboBox::textActivated, this, ui::Guard([this] { ApplyFontBar(); }));
    // clicked, unlike toggled, is not emitted by setChecked, so reflecting a cell's style does not
    // apply it again.
    for (QToolButton* button : StyleButtons)
        connect(button, &QToolButton::clicked, this, ui::Guard([this] { ApplyFontBar(); }));
    MakeGroup(HorzButtons, [this] { ApplyAlignment(); });
    MakeGroup(VertButtons, [this] { ApplyAlignment(); });
    // The format box is editable. ApplyFormat ignores typed text that is not one of the listed
    // formats.
    connect(FormatBox, &QComboBox::textActivated, this,
            ui::Guard([this](const QString& text) { ApplyFormat(text); }));
    connect(VariableBox, &QComboBox::textActivated, this,
            ui::Guard([this](const QString& text) { ApplyVariable(text); }));
}

TReportDesignForm::~TReportDesignForm() = default;

// A const method that still hands out a mutable reference to the page's control.
TReportControl& TReportDesignForm::Control() const {
    return Page->Control;
}

int TReportDesignForm::Zoom() const {
    return Page->Control.Zoom;
}

// Wraps a parameterless member command in an action whose handler runs inside ui::Guard.
QAction* TReportDesignForm::AddCommand(const QString& text, const QString& hint,
                                       void (TReportDesignForm::*run)()) {
    auto* action = new QAction(text, this);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, ui::Guard([this, run] { (this->*run)(); }));
    return action;
}

void TReportDesignForm::BuildMenu() {
    OpenAction = AddCommand(QStringLiteral("打开(&O)"), QStringLiteral("打开report文件"),
                            &TReportDesignForm::Open);
    OpenAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    CloseAction = AddCommand(QStringLiteral("关闭(&C)"), QStringLiteral("关闭当前文件"),
                             &TReportDesignForm::CloseTemplate);
    // Save and Save As are wired by hand because their commands return bool, while AddCommand
    // takes void members.
    SaveAction = new QAction(QStringLiteral("保存"), this);
    SaveAction->setShortcut(QKeySequence(Qt::Key_F2));
    connect(SaveAction, &QAction::triggered, this, ui::Guard([this] { SaveTemplate(); }));
    SaveAsAction = new QAction(QStringLiteral("另存为(&S)"), this);
    SaveAsAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(SaveAsAction, &QAction::triggered, this, ui::Guard([this] { SaveAs(); }));
    PropertiesAction = AddCommand(QStringLiteral("报表属性设置(&M)"), QStringLiteral("打印设置"),
                                  &TReportDesignForm::EditProperties);
    PrintAction = AddCommand(QStringLiteral("打印"), QStringLiteral("打印"),
                             &TReportDesignForm::PrintTemplate);
    PreviewAction = AddCommand(QStringLiteral("打印预览"), QStringLiteral("打印预览"),
                               &TReportDesignForm::PreviewTemplate);
    ExitAction = new QAction(QStringLiteral("退出(&X)"), this);
    ExitAction->setToolTip(QStringLiteral("退出"));
    ExitAction->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    // For a visible QDialog, close() goes through reject(), so Exit asks about unsaved changes
    // like the window's close button does.
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);

    NewTableAction = AddCommand(QStringLiteral("新建表格(&N)"), QStringLiteral("新建表格"),
                                &TReportDesignForm::NewTable);
    NewTableAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    InsertLineAction = new QAction(QStringLiteral("插入行(&I)"), this);
    InsertLineAction->setToolTip(QStringLiteral("插入一行表格"));
    connect(InsertLineAction, &QAction::triggered, this,
            ui::Guard([this] { EditPage(&TReportControl::InsertLine); }));
    AddLineAction = new QAction(QStringLiteral("添加行(&A)"), this);
    AddLineAction->setToolTip(QStringLiteral("添加一行表格"));
    // Adding a line requires a last selected cell, while inserting a line runs without that check.
    connect(AddLineAction, &QAction::triggered, this, ui::Guard([this] {
                if (HasLastSelected())
                    EditPage(&TReportControl::AddLine);
            }));
    // A local helper for commands that are plain TReportControl operations: each one runs through
    // EditPage.
    const auto editCommand = [this](const QString& text, const QString& hint,
                                    void (TReportControl::*operation)()) {
        auto* action = new QAction(text, this);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this,
                ui::Guard([this, operation] { EditPage(operation); }));
        return action;
    };
    DeleteLineAction = editCommand(QStringLiteral("删除行(&D)"), QStringLiteral("删除一行表格"),
                                   &TReportControl::DeleteLine);
    InsertCellAction = editCommand(QStringLiteral("插入单元格"), QStringLiteral("插入一个单元格"),
                                   &TReportControl::InsertCell);
    AddCellAction = editCommand(QStringLiteral("添加单元格"), QStringLiteral("添加单元格"),
                                &TReportControl::AddCell);
    DeleteCellAction = editCommand(QStringLiteral("删除单元格"), QStringLiteral("删除单元格"),
                                   &TReportControl::DeleteCell);
    CombineAction = editCommand(QStringLiteral("合并单元格(&C)"), QStringLiteral("合并单元格"),
                                &TReportControl::CombineCells);
    VSplitAction = AddCommand(QStringLiteral("纵向拆分单元格"), QStringLiteral("纵向拆分单元格"),
                              &TReportDesignForm::SplitVertically);
    SplitAction = new QAction(QStringLiteral("拆分单元格(&L)"), this);
    SplitAction->setToolTip(QStringLiteral("拆分单元格"));
    // After splitting, the font bar's current choice is applied to the selected cells.
    connect(SplitAction, &QAction::triggered, this, ui::Guard([this] {
                EditPage(&TReportControl::SplitCell);
                ApplyFontBar();
            }));
    BordersAction = AddCommand(QStringLiteral("边框线"), QStringLiteral("单元格边框设置"),
                               &TReportDesignForm::EditBorders);
    DiagonalAction = AddCommand(QStringLiteral("斜线"), QStringLiteral("单元格斜线设置"),
                                &TReportDesignForm::EditDiagonal);
    FontAction = AddCommand(QStringLiteral("字体..."), QStringLiteral("字体设置"),
                            &TReportDesignForm::EditFont);
    ColorAction = AddCommand(QStringLiteral("颜色..."), QStringLiteral("单元格颜色设置"),
                             &TReportDesignForm::EditColors);

    FitAction = new QAction(QStringLiteral("适合"), this);
    FitAction->setToolTip(QStringLiteral("宿放为窗口大小"));
    connect(FitAction, &QAction::triggered, this, ui::Guard([this] {
                Page->EndCellEdit();
                FitToWindow();
            }));
    ZoomInAction = new QAction(QStringLiteral("放大"), this);
    connect(ZoomInAction, &QAction::triggered, this,
            ui::Guard([this] { SetZoom(Zoom() + kDesignerZoomStep); }));
    ZoomOutAction = new QAction(QStringLiteral("缩小"), this);
    connect(ZoomOutAction, &QAction::triggered, this,
            ui::Guard([this] { SetZoom(Zoom() - kDesignerZoomStep); }));
    PictureAction = AddCommand(QStringLiteral("填图片"), QStringLiteral("填图片"),
                               &TReportDesignForm::LoadPicture);
    ClearPictureAction = AddCommand(QStringLiteral("清图片"), QStringLiteral("清图片"),
                                    &TReportDesignForm::ClearPicture);
    MasterFieldAction = new QAction(QStringLiteral("主表字段"), this);
    MasterFieldAction->setToolTip(QStringLiteral("将数据字段增加到报表中"));
    connect(MasterFieldAction, &QAction::triggered, this, ui::Guard([this] { InsertField(true); }));
    DetailFieldAction = new QAction(QStringLiteral("从表字段"), this);
    DetailFieldAction->setToolTip(QStringLiteral("将从表数据字段增加到报表中"));
    connect(DetailFieldAction, &QAction::triggered, this,
            ui::Guard([this] { InsertField(false); }));

    // The menus hold only part of the actions. Print, Preview, Fit, the zoom steps and the picture
    // commands appear only on the toolbar.
    QMenu* file = MainMenu->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({OpenAction, CloseAction, SaveAction, SaveAsAction});
    file->addSeparator();
    file->addAction(PropertiesAction);
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* table = MainMenu->addMenu(QStringLiteral("表格(&T)"));
    table->addAction(NewTableAction);
    table->addSeparator();
    table->addActions({InsertLineAction, AddLineAction, DeleteLineAction});
    table->addSeparator();
    table->addActions({InsertCellAction, AddCellAction, DeleteCellAction});
    table->addSeparator();
    table->addActions({CombineAction, VSplitAction, SplitAction});
    QMenu* format = MainMenu->addMenu(QStringLiteral("格式(&R)"));
    format->addActions({BordersAction, DiagonalAction, FontAction, ColorAction});
}

// Must run after BuildMenu, because it places the actions created there.
void TReportDesignForm::BuildToolBars(QVBoxLayout* layout) {
    auto* commands = new QToolBar(this);
    commands->addActions(
        {OpenAction, CloseAction, SaveAction, PropertiesAction, PrintAction, PreviewAction});
    commands->addSeparator();
    commands->addActions({NewTableAction, InsertLineAction, AddLineAction, DeleteLineAction,
                          InsertCellAction, AddCellAction, DeleteCellAction});
    commands->addSeparator();
    commands->addAction(CombineAction);
    // widgetForAction returns the toolbar's button, so the short label changes only on the toolbar
    // and the menu keeps the full text.
    commands->widgetForAction(CombineAction)->setProperty("text", QStringLiteral("合"));
    commands->addAction(VSplitAction);
    commands->widgetForAction(VSplitAction)->setProperty("text", QStringLiteral("拆"));
    commands->addSeparator();
    commands->addActions({BordersAction, DiagonalAction, FontAction, ColorAction});
    commands->addSeparator();
    commands->addActions(
        {FitAction, ZoomInAction, ZoomOutAction, PictureAction, ClearPictureAction});
    commands->addSeparator();
    commands->addAction(ExitAction);
    layout->addWidget(commands);

    auto* fontBar = new QToolBar(this);
    fontBar->addWidget(FontBox);
    fontBar->addWidget(SizeBox);
    // The indices matter elsewhere: 0 is bold, 1 italic and 2 underline in FontBarChoice and
    // ShowSelectedFont.
    StyleButtons = {ToggleButton(QStringLiteral("B"), QStringLiteral("粗体"), fontBar),
                    ToggleButton(QStringLiteral("I"), QStringLiteral("斜体"), fontBar),
                    ToggleButton(QStringLiteral("U"), QStringLiteral("下划线"), fontBar)};
    HorzButtons = {ToggleButton(QStringLiteral("左"), QStringLiteral("左对齐"), fontBar),
                   ToggleButton(QStringLiteral("中"), QStringLiteral("居中"), fontBar),
                   ToggleButton(QStringLiteral("右"), QStringLiteral("右对齐"), fontBar)};
    VertButtons = {ToggleButton(QStringLiteral("上"), QStringLiteral("顶端对齐"), fontBar),
                   ToggleButton(QStringLiteral("中"), QStringLiteral("垂直居中"), fontBar),
                   ToggleButton(QStringLiteral("下"), QStringLiteral("底端对齐"), fontBar)};
    // Each of the three groups is preceded by a separator.
    for (const auto* group : {&StyleButtons, &HorzButtons, &VertButtons}) {
        fontBar->addSeparator();
        for (QToolButton* button : *group)
            fontBar->addWidget(button);
    }
    layout->addWidget(fontBar);
}

void TReportDesignForm::BuildSideBar(QHBoxLayout* layout) {
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("数值格式:"), this));
    FormatBox->setEditable(true);
    FormatBox->addItems(DesignerNumberFormats());
    // Both boxes start with no entry shown, so the first pick shows as a change.
    FormatBox->setCurrentIndex(-1);
    side->addWidget(FormatBox);
    side->addWidget(new QLabel(QStringLiteral("变量与函数"), this));
    VariableBox->addItems(DesignerVariables());
    VariableBox->setCurrentIndex(-1);
    side->addWidget(VariableBox);
    // The buttons carry only their action's text, and they follow its enabled state.
    const auto fieldButton = [this](QAction* action) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return button;
    };
    side->addWidget(MasterList, 1);
    side->addWidget(fieldButton(MasterFieldAction));
    side->addWidget(DetailList, 1);
    side->addWidget(fieldButton(DetailFieldAction));
    auto* panel = new QWidget(this);
    panel->setLayout(side);
    panel->setFixedWidth(160);
    layout->addWidget(panel);
}

void TReportDesignForm::FillFontBox() {
    // "宋体", the font of every new cell, is offered even where no font
    // carries the name: the font system maps it to the installed CJK font.
    const QString song = TLogFont::Default().FaceName();
    QStringList families = QFontDatabase::families();
    if (!families.contains(song))
        families.prepend(song);
    FontBox->addItems(families);
    // The default face is always in the list, so this index is never -1.
    FontBox->setCurrentIndex(FontBox->findText(song));
}

// Does nothing when the command line names no template.
void TReportDesignForm::OpenStartupArgument() {
    const QString path = StartupTemplatePath(QCoreApplication::arguments());
    if (path.isEmpty())
        return;
    // A template that cannot be read is reported once per run; every later
    // designer starts empty instead of failing again.
    static bool reported = false;
    try {
        OpenTemplateFile(path);
    } catch (...) {
        // std::exchange sets the flag and returns its old value, so only the first failure in the
        // process reaches the handler. Format errors do not get here, because OpenTemplateFile
        // shows those itself.
        if (!std::exchange(reported, true))
            ui::HandleCurrentException();
    }
}

void TReportDesignForm::SetCaption(const QString& caption) {
    setWindowTitle(QStringLiteral("报表设置 - ") + caption);
}

bool TReportDesignForm::HasLastSelected() const {
    return Control().LastSelected != nullptr;
}

// Runs each time the window is shown: the filler gets the field list and one script line per
// non-empty data-set line. For example, a DataSetLine1 of X becomes "SetDataSet(X);". Fields
// without a caption are skipped, and a field can appear in both lists.
void TReportDesignForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Filler.PrintFields = PrintFields;
    QStringList setData;
    for (const QString& line : {DataSetLine1, DataSetLine2})
        if (!line.isEmpty())
            setData << QStringLiteral("SetDataSet(") + line + QStringLiteral(");");
    Filler.SetSetData(setData);
    MasterList->clear();
    DetailList->clear();
    for (const TPrintFields& field : PrintFields) {
        if (field.Caption.isEmpty())
            continue;
        if (field.InMaster)
            MasterList->addItem(field.Caption);
        if (field.InDetail)
            DetailList->addItem(field.Caption);
    }
    // The current zoom is applied again, so the page is sized and centred against the sizes the
    // shown window now has.
    SetZoom(Zoom());
}

void TReportDesignForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Every resize refits the page, so a zoom the user chose is replaced.
    FitToWindow();
}

// Escape, the close button and Exit all come here. The window stays open unless AskToClose agrees.
void TReportDesignForm::reject() {
    if (AskToClose())
        QDialog::reject();
}

// Returns true when closing may go on.
bool TReportDesignForm::AskToClose() {
    if (document_.Saved)
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("注意"),
                    QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        // A save that fails returns false, so the window stays open with its changes.
        return SaveTemplate();
    case QMessageBox::No:
        return true;
    // Cancel, or closing the message box, keeps the window open.
    default:
        return false;
    }
}

// Values below kMinDesignerZoom are raised to it. The page is hidden while its size and position
// change, then shown again.
void TReportDesignForm::SetZoom(int percent) {
    Page->hide();
    Control().SetZoom(std::max(percent, kMinDesignerZoom));
    Page->UpdateSize();
    Centre();
    Page->show();
}

void TReportDesignForm::FitToWindow() {
    // The fitting zoom is computed from the page size and the whole dialog's size, not the scroll
    // viewport.
    SetZoom(DesignerFitZoom({Control().PageWidth, Control().PageHeight}, size()));
}

// Resets the zoom to 100 percent after a template is opened or saved into a new place.
void TReportDesignForm::UpdateOldies() {
    SetZoom(100);
}

// The sheet is grown to at least the viewport and to the page's far edge plus 10. For example,
// with a viewport of 800 by 600, pos (50, 20) and a page of 900 by 700, the sheet becomes 960 by
// 730.
void TReportDesignForm::Centre() {
    const QPoint pos = DesignerPagePos(Page->size(), width(), ScrollBox->width(), height());
    QWidget* sheet = ScrollBox->widget();
    const QSize room = ScrollBox->viewport()->size();
    sheet->resize(std::max(room.width(), pos.x() + Page->width() + 10),
                  std::max(room.height(), pos.y() + Page->height() + 10));
    Page->move(pos);
}

// Any TReportControl operation without arguments. After it runs, the page is resized, centred,
// repainted and marked unsaved.
void TReportDesignForm::EditPage(void (TReportControl::*operation)()) {
    // Structural changes free cells; the editor must not keep one.
    Page->EndCellEdit();
    (Control().*operation)();
    Page->UpdateSize();
    Centre();
    Page->update();
    MarkUnsaved();
}

// Only ETemplateFormat is caught here. Other exceptions reach the caller, and the page may then be
// partly loaded.
bool TReportDesignForm::OpenTemplateFile(const QString& path) {
    Page->EndCellEdit();
    try {
        LoadTemplateFile(path, Control());
        ShowFieldTagsAsCaptions(Control(), PrintFields);
    } catch (const ETemplateFormat& refused) {
        // The page stays as it was, and the designer open to mend it.
        ShowBox(this, kInfoCaption, refused.Message());
        return false;
    }
    // A successful open makes the file the save target and drops any stream the designer was
    // editing.
    document_.Stream = nullptr;
    document_.FileMode = true;
    document_.Path = path;
    MarkSaved();
    SetCaption(path);
    Page->UpdateSize();
    Page->update();
    return true;
}

// The designer keeps the pointer and writes the template back into these bytes when it saves, so
// the caller's array must outlive the designer. Read errors are not caught here.
void TReportDesignForm::OpenTemplateStream(QByteArray* stream) {
    Page->EndCellEdit();
    ReadTemplate(*stream, Control());
    ShowFieldTagsAsCaptions(Control(), PrintFields);
    // The catalogue row of an earlier session is closed, so a later save into the catalogue starts
    // a new row instead of editing that one.
    ForgetCatalogueRow();
    document_.FileMode = false;
    document_.Stream = stream;
    MarkSaved();
    Page->UpdateSize();
    Page->update();
}

// A catalogue keeps template bodies either as files named by PrintId or in a table. Only a body
// that was found marks the document as coming from the catalogue.
bool TReportDesignForm::OpenCatalogueTemplate() {
    const TPrintCatalogue catalogue = Catalogue();
    if (catalogue.InFiles()) {
        const QString path = catalogue.BodyPath(PrintId);
        if (!QFileInfo::exists(path)) {
            ShowPromptMessage(MissingTemplateFilePrompt(path));
            return false;
        }
        OpenTemplateFile(path);
    } else if (!LoadCatalogueBody()) {
        return false;
    }
    ForgetCatalogueRow();
    UpdateOldies();
    document_.CatalogueMode = true;
    return true;
}

bool TReportDesignForm::LoadCatalogueBody() {
    // An empty optional means the table has no body for this PrintId. The page is then left as it
    // was.
    const std::optional<QByteArray> body = Catalogue().ReadTableBody(PrintId);
    if (!body) {
        ShowPromptMessage(QStringLiteral("数据库里没有找到报表模版文件"));
        return false;
    }
    Page->EndCellEdit();
    ReadTemplate(*body, Control());
    ShowFieldTagsAsCaptions(Control(), PrintFields);
    MarkSaved();
    Page->UpdateSize();
    return true;
}

// Built anew on each call from the current DatabaseName, TemplateDir and TemplateTable.
TPrintCatalogue TReportDesignForm::Catalogue() const {
    return {DatabaseName, TemplateDir, TemplateTable};
}

bool TReportDesignForm::SaveTemplate() {
    // Ending the edit first makes text still in the cell editor part of what is saved.
    Page->EndCellEdit();
    switch (SaveTargetOf(document_, PrintId, TemplateDir, TemplateTable)) {
    case TSaveTarget::Nothing:
        return true;
    case TSaveTarget::File:
        return SaveToFile(document_.Path);
    case TSaveTarget::SaveAs:
        return SaveAs();
    case TSaveTarget::Stream:
        *document_.Stream = WriteTemplate(Control());
        MarkSaved();
        return true;
    case TSaveTarget::NoPrintId:
        ShowPromptMessage(QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    case TSaveTarget::CatalogueFile:
        return SaveToFile(Catalogue().BodyPath(PrintId));
    case TSaveTarget::CatalogueTable:
        return SaveCatalogueBody();
    case TSaveTarget::NoCataloguePlace:
        ShowPromptMessage(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    // Reached only for a value the switch does not list.
    return false;
}

bool TReportDesignForm::SaveToFile(const QString& path) {
    try {
        // Only the project's Exception type is caught here. Other errors propagate to the caller.
        SaveTemplateFile(Control(), path);
    } catch (const Exception&) {
        // The old file is untouched; the user sees why and keeps the window.
        ui::HandleCurrentException();
        return false;
    }
    MarkSaved();
    return true;
}

bool TReportDesignForm::SaveCatalogueBody() {
    try {
        Catalogue().WriteTableBody(PrintId, WriteTemplate(Control()));
    } catch (const std::exception&) {
        // The row keeps its old body; the prompt tells the user it failed.
        ShowPromptMessage(QStringLiteral("报表模板保存过程发生错误"));
        return false;
    }
    MarkSaved();
    return true;
}

void TReportDesignForm::Open() {
    // SelectOneOfTwo gives 1 or 2 for the two choices. Any other answer opens nothing.
    switch (SelectOneOfTwo(QStringLiteral("打开保存在数据库里的报表模板"),
                           QStringLiteral("打开保存在其它地方的报表模板"),
                           QStringLiteral("操作选择窗口"))) {
    case 1:
        OpenFromCatalogue();
        break;
    case 2:
        OpenFromFile();
        break;
    default:
        break;
    }
}

void TReportDesignForm::OpenFromCatalogue() {
    if (!Catalogue().HasPlace()) {
        ShowPromptMessage(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
        return;
    }
    TSavePrintTableEditForm editor(this);
    editor.PrintIndex = PrintIndex;
    editor.PrintType = PrintType;
    editor.TemplateDir = TemplateDir;
    editor.TemplateTable = TemplateTable;
    editor.DatabaseName = DatabaseName;
    if (ui::ExecModal(editor) != QDialog::Accepted)
        return;
    const QString oldId = PrintId;
    const QString oldTitle = ReportTitle;
    // The picked row's id and name are read from the editor's query, which is still positioned on
    // it after the editor closes.
    PrintId = editor.Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    ReportTitle = editor.Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
    // A template that could not be opened must not be saved over the row
    // the user picked.
    if (!OpenCatalogueTemplate()) {
        PrintId = oldId;
        ReportTitle = oldTitle;
    }
}

void TReportDesignForm::OpenFromFile() {
    const QString path = AskFileName(this, QFileDialog::AcceptOpen, TemplateFilters(), QString());
    if (path.isEmpty())
        return;
    if (!OpenTemplateFile(path))
        return;
    // The title is the file name up to its last suffix. For example, "/t/sales.v2.Rep" gives
    // "sales.v2".
    ReportTitle = QFileInfo(path).completeBaseName();
    ForgetCatalogueRow();
    document_.CatalogueMode = false;
    UpdateOldies();
}

bool TReportDesignForm::SaveAs() {
    // Text still in the cell editor is taken into the template before the target is chosen.
    Page->EndCellEdit();
    switch (SelectOneOfTwo(QStringLiteral("将报表模板保存到数据库里"),
                           QStringLiteral("将报表模板保存到其它地方"),
                           QStringLiteral("操作选择窗口"))) {
    case 1:
        return SaveIntoCatalogue();
    case 2:
        return SaveAsFile();
    default:
        return false;
    }
}

bool TReportDesignForm::SaveIntoCatalogue() {
    // Without a place for the body, a title row would point at nothing.
    if (!Catalogue().HasPlace()) {
        ShowPromptMessage(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    TSavePrintTableForm titleForm(this);
    if (ui::ExecModal(titleForm) != QDialog::Accepted) {
        ShowPromptMessage(QStringLiteral("报表模板没有保存到数据库里"));
        return false;
    }
    const QString oldTitle = ReportTitle;
    bool added = false;
    // SaveCatalogueTitle sets ReportTitle only after it succeeds, so a failure leaves the title
    // unchanged here.
    if (!SaveCatalogueTitle(titleForm.TitleEdit->text(), added))
        return false;
    const QString oldId = PrintId;
    const bool oldMode = document_.CatalogueMode;
    // The id of the posted row and CatalogueMode together make SaveTemplate write the body into
    // the catalogue. If that fails, all three values are put back.
    PrintId = catalogue_->FieldByName(QStringLiteral("PRINT_ID"))->AsString();
    document_.CatalogueMode = true;
    if (SaveTemplate())
        return true;
    PrintId = oldId;
    ReportTitle = oldTitle;
    document_.CatalogueMode = oldMode;
    // Only a row appended by this attempt is deleted. An existing row that was edited keeps its
    // new title.
    if (added)
        DropNewCatalogueRow();
    return false;
}

bool TReportDesignForm::SaveCatalogueTitle(const QString& title, bool& added) {
    try {
        // An inactive query is opened for an empty PRINT_ID, which normally matches no row. In
        // that case a new record is appended, and an open query keeps its current row, which is
        // then edited.
        if (!catalogue_->Active()) {
            catalogue_->SetDatabaseName(DatabaseName);
            catalogue_->SQL().SetText(
                QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"));
            catalogue_->ParamByName(QStringLiteral("PRINT_ID"))->SetAsString(QString());
            catalogue_->OpenQuery();
        }
        added = catalogue_->IsEmpty();
        if (added)
            catalogue_->AppendRecord();
        else
            catalogue_->EditRecord();
        catalogue_->FieldByName(QStringLiteral("PRINT_INDEX"))->SetAsString(PrintIndex);
        catalogue_->FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
        catalogue_->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(title);
        catalogue_->PostRecord();
        if (!catalogue_->Saved)
            Abort();
    } catch (const std::exception&) {
        // A pending edit or insert is cancelled before the query is closed, so nothing
        // half-written is posted.
        if (catalogue_->State() == db::dsEdit || catalogue_->State() == db::dsInsert)
            catalogue_->CancelRecord();
        // Whatever is stored stays as it was; the next save starts afresh.
        ForgetCatalogueRow();
        ShowPromptMessage(QStringLiteral("报表模板标题保存过程发生错误"));
        return false;
    }
    // The title is read back from the posted field instead of the edit.
    ReportTitle = catalogue_->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
    return true;
}

// A row whose body was never written goes again.
void TReportDesignForm::DropNewCatalogueRow() {
    try {
        // No confirmation is asked. A failed delete is shown, and the query is closed either way.
        catalogue_->NoDeleteConfirm = true;
        catalogue_->DeleteRecord();
    } catch (const std::exception&) {
        ui::HandleCurrentException();
    }
    ForgetCatalogueRow();
}

void TReportDesignForm::ForgetCatalogueRow() {
    // Closing the query makes the next SaveCatalogueTitle open it again for an empty id.
    catalogue_->CloseQuery();
}

bool TReportDesignForm::SaveAsFile() {
    // The current path is offered only when the document came from a file.
    const QString start = document_.FileMode ? document_.Path : QString();
    const QString path =
        AskFileName(this, QFileDialog::AcceptSave, TemplateFilters(), start, QStringLiteral("ept"));
    if (path.isEmpty() || !SaveToFile(path))
        return false;
    // The written file is opened again, so the document becomes file based at the new path with
    // its caption.
    OpenTemplateFile(path);
    UpdateOldies();
    return true;
}

void TReportDesignForm::CloseTemplate() {
    QMessageBox box(QMessageBox::Question, kInfoCaption, QStringLiteral("确实要关闭报表吗？"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    if (box.exec() != QMessageBox::Ok)
        return;
    // The document becomes an empty file-based one with no path, so a later save asks for a place.
    document_.Stream = nullptr;
    document_.FileMode = true;
    document_.Path.clear();
    document_.CatalogueMode = false;
    ForgetCatalogueRow();
    Page->EndCellEdit();
    // LastSelected is cleared before the table, so no pointer to a freed cell remains.
    Control().LastSelected = nullptr;
    Control().ClearTable();
    // A zero width makes LayOutPage give the printer the template's paper and take the page size
    // from it.
    Control().RecordedPageWidth = 0;
    LayOutPage();
    MarkSaved();
    SetCaption(kNoReport);
    FitToWindow();
}

void TReportDesignForm::LayOutPage() {
    // A page without a size of its own takes the printer's page: first give
    // the printer the template's paper (A4 portrait for a new one), so the
    // page is laid out as it will be printed, whatever the last job left.
    if (Control().RecordedPageWidth == 0)
        SetPrinterDevMode({.PaperSize = Control().PaperSize,
                           .Orientation = Control().Orientation,
                           .PaperLength = Control().PaperLength,
                           .PaperWidth = Control().PaperWidth});
    // Page size is recomputed in every case, from the recorded size or from the printer just set.
    Control().UpdatePageSize();
}

void TReportDesignForm::EditProperties() {
    Page->EndCellEdit();
    // On cancel the margin form has already given the page back its old paper, so nothing here
    // needs undoing.
    if (ExecuteMarginkForm(*this, Control()) != 1)
        return;
    MarkUnsaved();
    Page->UpdateSize();
    Centre();
    Page->update();
}

// Without an installed printer nothing is loaded. Otherwise the current page, with any pending
// cell text, is serialised into the filler along with the company name and the title.
bool TReportDesignForm::LoadIntoFiller() {
    if (!PrinterInstalled()) {
        ShowBox(this, kInfoCaption, QStringLiteral("未安装打印机"));
        return false;
    }
    Page->EndCellEdit();
    Filler.LoadFromStream(WriteTemplate(Control()));
    Filler.SetVarValue(QStringLiteral("单位名称"), CompanyName);
    Filler.Title = ReportTitle;
    return true;
}

void TReportDesignForm::PrintTemplate() {
    if (!LoadIntoFiller())
        return;
    // Filling walks the calling window's lists; they keep their records.
    const TRecordKeeper keeper(FilledDataSets(Filler.DataSet, Filler));
    Filler.Print(1);
}

void TReportDesignForm::PreviewTemplate() {
    if (!LoadIntoFiller())
        return;
    // Preview fills from ReportDataSet, while Print uses whatever data set the filler already
    // holds.
    Filler.DataSet = ReportDataSet;
    const TRecordKeeper keeper(FilledDataSets(Filler.DataSet, Filler));
    Filler.PrintPreview(true);
}

void TReportDesignForm::NewTable() {
    Page->EndCellEdit();
    TfrmNewTable dialog(this);
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return;
    const bool wasEmpty = Control().Lines.empty();
    // NewTable takes the column count first and the line count second.
    Control().NewTable(dialog.Columns(), dialog.Rows());
    // Only a table actually built changes where the template is saved.
    if (!wasEmpty || Control().Lines.empty())
        return;
    document_.Stream = nullptr;
    document_.FileMode = true;
    document_.CatalogueMode = false;
    ForgetCatalogueRow();
    MarkUnsaved();
    Page->UpdateSize();
    Centre();
    Page->update();
}

void TReportDesignForm::EditBorders() {
    TReportCell* last = Control().LastSelected;
    if (!last) {
        ShowBox(this, QStringLiteral("警告"), QStringLiteral("请选择单元格!!!"));
        return;
    }
    TBorderForm dialog(this);
    // The dialog starts from the last selected cell's borders, and Border(0) to Border(3) are
    // passed back in that order.
    dialog.SetBorders(*last);
    // The border dialog counts as a change even when cancelled.
    MarkUnsaved();
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return;
    Control().SetCellBorders(dialog.Border(0), dialog.Border(1), dialog.Border(2),
                             dialog.Border(3));
    Page->UpdateSize();
    Page->update();
}

void TReportDesignForm::EditDiagonal() {
    // Nothing is reported when no cell is selected. The dialog starts with every box clear, not
    // with the cell's strokes.
    if (!HasLastSelected())
        return;
    TDiagonalForm dialog(this);
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return;
    Control().SetCellDiagonal(dialog.Diagonal());
    MarkUnsaved();
    Page->update();
}

void TReportDesignForm::EditFont() {
    if (!HasLastSelected()) {
        ShowBox(this, kInfoCaption, QStringLiteral("请选择单元格!!!"));
        return;
    }
    TCellFontForm dialog(this);
    // The dialog starts from the selected font and the last cell's text colour. After it closes,
    // both are applied and the font bar is refreshed.
    dialog.SetFont(Control().SelectedFont);
    dialog.TextColor = Control().LastSelected->TextColor;
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return;
    Control().SetCellFont(dialog.LogFont());
    Control().SetCellFontColor(dialog.TextColor);
    ShowSelectedFont();
    MarkUnsaved();
    Page->UpdateSize();
    Page->update();
}

void TReportDesignForm::EditColors() {
    if (!HasLastSelected()) {
        ShowBox(this, kInfoCaption, QStringLiteral("请选择单元格!!!"));
        return;
    }
    // The colour dialog does not start from the cell's colours.
    TColorForm dialog(this);
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return;
    Control().SetCellColors(dialog.TextColor, dialog.BackColor);
    MarkUnsaved();
    Page->update();
}

void TReportDesignForm::SplitVertically() {
    if (!HasLastSelected())
        return;
    Page->EndCellEdit();
    TVSplitForm dialog(this);
    if (ui::ExecModal(dialog) != QDialog::Accepted)
        return;
    // The part count comes from the dialog's spin box.
    Control().VSplitCell(dialog.CountEdit->value());
    MarkUnsaved();
    Page->UpdateSize();
    Page->update();
}

void TReportDesignForm::LoadPicture() {
    if (!HasLastSelected()) {
        ShowBox(this, kInfoCaption, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    const QString path =
        AskFileName(this, QFileDialog::AcceptOpen,
                    {QStringLiteral("Bitmaps (*.bmp *.jpg *.ico)"), QStringLiteral("*.bmp (*.bmp)"),
                     QStringLiteral("*.jpg (*.jpg)"), QStringLiteral("*.jpeg (*.jpeg)"),
                     QStringLiteral("*.ico (*.ico)")},
                    QString());
    if (path.isEmpty())
        return;
    // A file that is no picture raises its reason, which the user sees.
    Control().LoadCellPicture(Control().LastSelected, path);
    MarkUnsaved();
}

void TReportDesignForm::ClearPicture() {
    if (!HasLastSelected()) {
        ShowBox(this, kInfoCaption, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    Control().ClearCellPicture(Control().LastSelected);
    MarkUnsaved();
    Page->update();
}

void TReportDesignForm::InsertField(bool master) {
    TReportCell* last = Control().LastSelected;
    if (!last) {
        ShowBox(this, kInfoCaption, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    // The list is the master list or the detail list, depending on which button was used. A list
    // with no current item inserts nothing.
    const QListWidgetItem* item = (master ? MasterList : DetailList)->currentItem();
    if (!item) {
        ShowPromptMessage(QStringLiteral("没有选择数据字段"));
        return;
    }
    // The last selected cell must still be part of the selection.
    if (!Control().IsCellSelected(last)) {
        ShowPromptMessage(QStringLiteral("请先选择单元格"));
        return;
    }
    // Master fields are wrapped in braces and detail fields in brackets. For example, a caption of
    // Amount gives "{Amount}" or "[Amount]".
    const QString text = master ? u'{' + item->text() + u'}' : u'[' + item->text() + u']';
    Page->EndCellEdit();
    // The text goes to the last cell and to every selected cell, and the font bar's choice is then
    // applied to them.
    last->SetCellText(text);
    Control().SetSelectedCellsText(text);
    ApplyFontBar();
}

void TReportDesignForm::ApplyFontBar() {
    if (!HasLastSelected())
        return;
    Control().SetCellFont(FontBarChoice());
    MarkUnsaved();
    Page->UpdateSize();
    Page->update();
}

TLogFont TReportDesignForm::FontBarChoice() const {
    const TLogFont font =
        FontBarFont(FontBox->currentText(), SizeBox->currentText(), StyleButtons[0]->isChecked(),
                    StyleButtons[1]->isChecked(), StyleButtons[2]->isChecked());
    // If the bar still shows exactly what ShowSelectedFont put there, the cell's own font is
    // returned. This keeps what the bar cannot show: a weight of 600 shows as not bold, yet an
    // untouched bar keeps 600.
    return font.Bytes == shownBarFont_.Bytes ? shownFont_ : font;
}

void TReportDesignForm::ShowSelectedFont() {
    const TLogFont& font = Control().SelectedFont;
    // A face no installed font carries is listed too, so that applying the
    // bar keeps the cell's face.
    if (FontBox->findText(font.FaceName()) < 0)
        FontBox->addItem(font.FaceName());
    FontBox->setCurrentIndex(FontBox->findText(font.FaceName()));
    SizeBox->setCurrentText(QString::number(FontBarSizeFromHeight(font.Height())));
    // Only a weight of 700 or more shows as bold.
    StyleButtons[0]->setChecked(font.Weight() >= 700);
    StyleButtons[1]->setChecked(font.Italic());
    StyleButtons[2]->setChecked(font.Underline());
    shownFont_ = font;
    // The reference is built from the box texts after they were set, the same inputs FontBarChoice
    // reads, so an untouched bar compares equal.
    shownBarFont_ = FontBarFont(FontBox->currentText(), SizeBox->currentText(),
                                font.Weight() >= 700, font.Italic(), font.Underline());
}

void TReportDesignForm::ApplyAlignment() {
    if (!HasLastSelected())
        return;
    // A group with no pressed button passes -1 to AlignCode.
    Control().SetCellAlign(AlignCode(PressedIndex(HorzButtons)),
                           AlignCode(PressedIndex(VertButtons)));
    MarkUnsaved();
    Page->update();
}

void TReportDesignForm::ApplyFormat(const QString& format) {
    if (!HasLastSelected() || !DesignerNumberFormats().contains(format))
        return;
    Control().SetCellDispFormat(format);
    MarkUnsaved();
    Page->update();
}

void TReportDesignForm::ApplyVariable(const QString& item) {
    TReportCell* last = Control().LastSelected;
    if (!last || !Control().IsCellSelected(last))
        return;
    // Variables and functions are inserted wrapped in angle brackets. The text goes to the last
    // and every selected cell, then the font bar is applied.
    const QString text = u'<' + item + u'>';
    Page->EndCellEdit();
    last->SetCellText(text);
    Control().SetSelectedCellsText(text);
    ApplyFontBar();
}

// Edits a template held in memory. Preview is disabled, and the bytes change only when the user
// saves, through the stream target. The designer lives only for this call, so the pointer into
// page stays valid.
void EditPageInDesigner(QWidget* owner, QByteArray& page) {
    TReportDesignForm designer(owner);
    designer.PreviewAction->setEnabled(false);
    designer.OpenTemplateStream(&page);
    ui::ExecModal(designer);
}

} // namespace kx
