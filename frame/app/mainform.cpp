/*
 * Builds the cashier bookkeeping main window with menus, a tool bar, a panel of double-clickable
 * icons and a two-part status bar, and prepares the books at startup. Menu and tool bar actions
 * are found again by object name through MenuItem, so the names from BuildMenus and BuildToolBar
 * are the keys used by WindowCommands, ConnectCommands and the icon tables. Window commands pass
 * through WindowRoad or N6Click before OpenWindow creates the form and lists it with KXMain. The
 * constructor builds everything and calls FormCreate; FormShow runs once, at the first show.
 */
#include "frame/app/mainform.h"

#include "core/appstate.h"
#include "core/booksholding.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/settingfunctions.h"
#include "core/sqlfunctions.h"
#include "frame/admin/backup/databackup.h"
#include "frame/admin/repair/datarebuildform.h"
#include "frame/admin/repair/datarepair.h"
#include "frame/app/aboutform.h"
#include "frame/app/booksrepair.h"
#include "frame/app/setautoidform.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/dialogs/busy/kxthread.h"
#include "frame/dialogs/busy/longreadwait.h"
#include "frame/dialogs/busy/waitcursorhook.h"
#include "frame/dialogs/pickers/selectimesform.h"
#include "frame/dialogs/pickers/selectreportform.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowfitter.h"
#include "frame/forms/windowplacement.h"
#include "frame/forms/windowregistry.h"
#include "platform/db/database/session.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/sql/dberrors.h"
#include "platform/sys/dateformat.h"
#include "platform/sys/desktopopen.h"
#include "platform/sys/finally.h"
#include "platform/sys/rounding.h"
#include "platform/ui/application.h"
#include "platform/ui/colors.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace kx {

// How MayOpen decides: Browse asks KXMain for the browse right of group and program, SystemUser
// needs AppSystemUser, and None always allows.
enum class RightCheck { Browse, SystemUser, None };

// One window-opening menu command. menuItem is the action's object name, and formName is the key
// for TWindowRegistry and KXMain's children. group and program are the names given to the
// browse-right check.
struct TMainForm::WindowCommand {
    QString menuItem;
    QString formName;
    QString group;
    QString program; // also the name in the refusal text
    RightCheck right = RightCheck::Browse;
};

namespace {

const QString kTitle = QStringLiteral("岚衡出纳记账管理系统");
const QString kStatusDateFormat = QStringLiteral("YYYY'年'MM'月'DD'日");

// Wraps a program name in the refusal message, e.g. "数据备份" for the backup item.
QString RefusalText(const QString& program) {
    return QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限");
}

// Current date and time formatted for the right-hand status panel; TimerTimer refreshes it.
QString StatusDate() {
    return sys::FormatDateTime(kStatusDateFormat, QDateTime::currentDateTime());
}

// The style may hand back a smaller pixmap than asked for. One narrower than size, say 16 for 32,
// is scaled up keeping its aspect ratio; one wide enough is returned as it is.
QPixmap StandardIcon(QStyle::StandardPixmap kind, int size) {
    const QPixmap pixmap = QApplication::style()->standardIcon(kind).pixmap(size, size);
    if (pixmap.width() >= size)
        return pixmap;
    return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Where a menu item's program is checked and which window it opens.
const QList<TMainForm::WindowCommand>& WindowCommands() {
    // Built once on first use, and ConnectCommands copies each entry into its handler. The user
    // management entry needs no group, as it only checks AppSystemUser. The password change entry
    // is never refused, so its empty program never reaches a refusal text.
    static const QList<TMainForm::WindowCommand> commands = {
        {"N13", "MoneyIntoOutForm", "出纳记账管理", "资金借贷记录录入编辑"},
        {"N17", "IntoOutMoneyAccountForm", "出纳记账管理", "资金账号台账录入编辑"},
        {"N102", "MoneyIntoOutQueryForm", "出纳记账管理", "资金借贷数据统计报表"},
        {"N27", "MoneyAccountForm", "基本数据录入编辑", "资金账号录入编辑"},
        {"N14", "MoneyIntoOutTypeForm", "基本数据录入编辑", "资金借贷科目录入编辑"},
        {"N26", "DeptForm", "基本数据录入编辑", "单位部门资料录入编辑"},
        {"N11", "EmployeeForm", "基本数据录入编辑", "单位员工资料录入编辑"},
        {"USERMENU", "UserForm", QString(), "用户管理", RightCheck::SystemUser},
        {"CHANGEPASSWORDMENU", "PasswordChangeForm", QString(), QString(), RightCheck::None},
    };
    return commands;
}

// Shared by the delete command and the backup right check in N3Click.
const QString kSystemGroup = QStringLiteral("系统管理");

// Kept out of WindowCommands because N6 has its own handler, N6Click, which demands that no other
// window is open and sets the exclusive flag.
const TMainForm::WindowCommand kDeleteDataCommand{"N6", "DeleteDataForm", kSystemGroup,
                                                  "过时数据删除"};

} // namespace

// DataBackup shares KXThread and asks WorkingWindowListed whether KXMain lists any child window.
// The 100000 ms interval refreshes the status date every 100 seconds once FormShow starts the
// timer. Menus and tool bar must exist before ConnectCommands, which looks their actions up by
// name.
TMainForm::TMainForm(QWidget* owner)
    : QMainWindow(owner), KXMain(new TKXMain(this)), KXThread(new TKXThread(this)),
      DataBackup(new TDataBackup(DM->MainDatabase, KXThread, this)), Timer(new QTimer(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kTitle);
    setMinimumSize(600, 460);
    DataBackup->WorkingWindowListed = [this] { return !KXMain->Children().empty(); };
    Timer->setInterval(100000);
    connect(Timer, &QTimer::timeout, this, ui::Guard([this] { TimerTimer(); }));
    BuildMenus();
    BuildToolBar();
    BuildClientArea();
    BuildStatusBar();
    ConnectCommands();
    KXMain->MainMenu = menuBar();
    // Counting the menus added in BuildMenus from zero, index 4 is the last one, the blank-titled
    // N7.
    KXMain->MainMenuIndex = 4;
    KXMain->ImageFile = QStringLiteral("KXBank");
    KXMain->IsHidePanel = false;
    KXMain->HideToolBar = false;
    new TWindowFitter(this);
    // Runs last, once every widget it sets up exists.
    FormCreate();
}

TMainForm::~TMainForm() {
    // The lists' controls hear of the close; a refusal of theirs is told
    // later, as no exception may leave a destructor.
    if (DM)
        sys::RunTellingLater([] { DM->MainDatabase->CloseDataSets(); });
}

// The object name is what MenuItem searches for later.
QAction* TMainForm::AddItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

void TMainForm::AddSeparator(QMenu* menu, const QString& name, bool visible) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    separator->setVisible(visible);
}

// findChild searches all descendants, so actions owned by the menus and by the tool bar are both
// found; it returns nullptr when no object has the name.
QAction* TMainForm::MenuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

// Object names are lookup keys, while captions may differ from the command table's program names.
// Hidden items still exist, and N35, N5 and N44 are still connected in ConnectCommands.
void TMainForm::BuildMenus() {
    QMenu* cashier = menuBar()->addMenu(QStringLiteral("出纳记账管理"));
    cashier->menuAction()->setObjectName(QStringLiteral("N23"));
    AddItem(cashier, "N13", "资金借贷记录录入编辑");
    AddSeparator(cashier, "N16");
    AddItem(cashier, "N17", "资金账号台帐录入编辑");
    AddSeparator(cashier, "N1");
    AddItem(cashier, "N102", "资金借贷数据统计报表");
    AddSeparator(cashier, "N28");
    AddItem(cashier, "N29", "应付账款管理");
    AddSeparator(cashier, "N31");
    AddItem(cashier, "N30", "应收账款管理");
    AddSeparator(cashier, "N21", false);
    AddItem(cashier, "N24", "现金流量表管理")->setVisible(false);

    QMenu* basics = menuBar()->addMenu(QStringLiteral("基本数据录入编辑"));
    basics->menuAction()->setObjectName(QStringLiteral("N22"));
    AddItem(basics, "N27", "资金账号录入编辑");
    AddSeparator(basics, "N25");
    AddItem(basics, "N14", "资金借贷科目录入编辑");
    AddSeparator(basics, "N61");
    AddItem(basics, "N26", "单位部门资料录入编辑");
    AddSeparator(basics, "N10");
    AddItem(basics, "N11", "单位员工资料录入编辑");

    QMenu* system = menuBar()->addMenu(QStringLiteral("系统管理"));
    system->menuAction()->setObjectName(QStringLiteral("SYSMENU"));
    AddItem(system, "USERMENU", "用户管理");
    AddItem(system, "CHANGEPASSWORDMENU", "用户口令修改");
    AddSeparator(system, "N8");
    AddItem(system, "N3", "数据备份");
    AddItem(system, "N54", "数据恢复");
    AddSeparator(system, "N34");
    AddItem(system, "N6", "过时数据删除");
    AddSeparator(system, "N12");
    AddItem(system, "N15", "数据修复");
    AddSeparator(system, "N53", false);
    AddItem(system, "N35", "设置输入法")->setVisible(false);
    AddItem(system, "N5", "设置窗口图像")->setVisible(false);
    AddItem(system, "N44", "改变主窗口颜色")->setVisible(false);
    AddSeparator(system, "N18");
    AddItem(system, "N19", "编号方式设置修改");
    AddSeparator(system, "N4");
    AddItem(system, "EXITMENU", "退出[T]");

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助[F1]"));
    help->menuAction()->setObjectName(QStringLiteral("N9"));
    // F1 reaches the help item through this shortcut.
    AddItem(help, "F11", "帮助")->setShortcut(Qt::Key_F1);
    AddItem(help, "N2", "关于");

    // A menu with a blank title, named N7, whose index is handed to KXMain as MainMenuIndex.
    QMenu* windows = menuBar()->addMenu(QStringLiteral(" "));
    windows->menuAction()->setObjectName(QStringLiteral("N7"));
}

void TMainForm::BuildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    // A false hint leaves that action without its own tool tip; each button's widget is fixed at
    // 62 by 37.
    const struct {
        const char* name;
        const char* text;
        QStyle::StandardPixmap icon;
        bool hint;
    } buttons[] = {
        {"ToolButton2", "单位收支资料管理", QStyle::SP_FileDialogDetailedView, true},
        {"ToolButton1", "单位收支台帐录入编辑", QStyle::SP_FileDialogContentsView, false},
        {"ToolButton11", "单位收支数据统计报表", QStyle::SP_FileDialogInfoView, true},
        {"ToolButton9", "数据备份", QStyle::SP_DialogSaveButton, true},
        {"ToolButton3", "关闭系统", QStyle::SP_DialogCloseButton, true},
    };
    for (const auto& button : buttons) {
        QAction* action = ToolBar1->addAction(QApplication::style()->standardIcon(button.icon),
                                              QString::fromUtf8(button.text));
        action->setObjectName(QString::fromLatin1(button.name));
        if (button.hint)
            action->setToolTip(action->text());
        ToolBar1->widgetForAction(action)->setFixedSize(62, 37);
    }
}

// Panel1 is the central widget and is watched for resizes. Image1 holds the background picture and
// stays hidden until one loads. PanelMain fills Panel1, PanelShow sits inside it, and
// CenterIconPanel centres the white PanelArchives in PanelShow.
void TMainForm::BuildClientArea() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    SetPanelColor(0xC08000);
    setCentralWidget(Panel1);
    Panel1->installEventFilter(this);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->hide();

    PanelMain = new QWidget(Panel1);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelShow = new QWidget(PanelMain);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelArchives = new QWidget(PanelShow);
    PanelArchives->setObjectName(QStringLiteral("PanelArchives"));
    PanelArchives->setAutoFillBackground(true);
    QPalette white = PanelArchives->palette();
    white.setColor(QPalette::Window, Qt::white);
    PanelArchives->setPalette(white);

    auto* grid = new QGridLayout(PanelArchives);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(32);
    grid->setVerticalSpacing(16);
    // In this group the picture takes the double-click; in the next group it is the text.
    // iconCommands_ maps each clickable widget to the menu item it triggers.
    const struct {
        const char* image;
        const char* label;
        const char* caption;
        const char* menuItem;
        QStyle::StandardPixmap icon;
    } icons[] = {
        {"Image17", "Label27", "资金借贷记录录入编辑", "N13", QStyle::SP_FileDialogDetailedView},
        {"Image20", "Label45", "资金账号台账录入编辑", "N17", QStyle::SP_FileDialogContentsView},
        {"Image22", "Label43", "资金借贷数据统计报表", "N102", QStyle::SP_FileDialogInfoView},
        {"Image2", "Label12", "资金账号录入编辑", "N27", QStyle::SP_DriveHDIcon},
        {"Image4", "Label2", "资金借贷科目录入编辑", "N14", QStyle::SP_DirIcon},
    };
    // row runs on across both loops: the icons take rows 0 to 4, and the texts take rows 5 and 6.
    int row = 0;
    for (const auto& icon : icons) {
        auto* image = new QLabel(PanelArchives);
        image->setObjectName(QString::fromLatin1(icon.image));
        image->setPixmap(StandardIcon(icon.icon, 32));
        image->setToolTip(QStringLiteral("用鼠标左键双击图标"));
        auto* label = new QLabel(QString::fromUtf8(icon.caption), PanelArchives);
        label->setObjectName(QString::fromLatin1(icon.label));
        grid->addWidget(image, row, 0);
        grid->addWidget(label, row, 1);
        image->installEventFilter(this);
        iconCommands_.insert(image, QString::fromLatin1(icon.menuItem));
        ++row;
    }
    const struct {
        const char* label;
        const char* caption;
        const char* menuItem;
        const char* picture;
        QStyle::StandardPixmap icon;
    } texts[] = {
        {"Label4", "单位部门资料录入编辑", "N26", "Image3", QStyle::SP_ComputerIcon},
        {"Label6", "单位员工资料录入编辑", "N11", "Image23", QStyle::SP_DirHomeIcon},
    };
    for (const auto& text : texts) {
        auto* picture = new QLabel(PanelArchives);
        picture->setObjectName(QString::fromLatin1(text.picture));
        picture->setPixmap(StandardIcon(text.icon, 32));
        auto* label = new QLabel(QString::fromUtf8(text.caption), PanelArchives);
        label->setObjectName(QString::fromLatin1(text.label));
        label->setToolTip(QStringLiteral("用鼠标左键双击文字"));
        grid->addWidget(picture, row, 0);
        grid->addWidget(label, row, 1);
        label->installEventFilter(this);
        iconCommands_.insert(label, QString::fromLatin1(text.menuItem));
        ++row;
    }
    // Gives PanelArchives the size its grid asks for, which CenterIconPanel needs in order to
    // centre it.
    PanelArchives->adjustSize();
}

// Panel 0 gets its fixed width in FormCreate; panel 1 has stretch 1 and takes the rest.
void TMainForm::BuildStatusBar() {
    statusBar()->setObjectName(QStringLiteral("KXStatusBar"));
    StatusPanel0 = new QLabel(statusBar());
    StatusPanel1 = new QLabel(statusBar());
    for (QLabel* panel : {StatusPanel0, StatusPanel1}) {
        panel->setAlignment(Qt::AlignCenter);
        statusBar()->addWidget(panel, panel == StatusPanel1 ? 1 : 0);
    }
}

void TMainForm::ConnectCommands() {
    // Each command is captured by value together with its action, and the handler runs WindowRoad
    // with them.
    for (const WindowCommand& command : WindowCommands()) {
        QAction* item = MenuItem(command.menuItem);
        connect(item, &QAction::triggered, this,
                ui::Guard([this, command, item] { WindowRoad(command, item); }));
    }
    // Menu items with a click handler of their own, called through member pointers.
    const QPair<const char*, void (TMainForm::*)()> handlers[] = {
        {"N6", &TMainForm::N6Click},   {"N3", &TMainForm::N3Click},   {"N54", &TMainForm::N54Click},
        {"N15", &TMainForm::N15Click}, {"N19", &TMainForm::N19Click}, {"N35", &TMainForm::N35Click},
        {"N5", &TMainForm::N5Click},   {"F11", &TMainForm::F11Click}, {"N2", &TMainForm::N2Click},
        {"N44", &TMainForm::N44Click},
    };
    for (const auto& entry : handlers) {
        const auto handler = entry.second;
        connect(MenuItem(entry.first), &QAction::triggered, this,
                ui::Guard([this, handler] { (this->*handler)(); }));
    }
    connect(MenuItem("EXITMENU"), &QAction::triggered, this, &QWidget::close);
    connect(MenuItem("ToolButton3"), &QAction::triggered, this, &QWidget::close);
    // Tool buttons trigger the menu item's action, so they pass the same checks as the menu;
    // ToolButton9 runs the backup.
    const QPair<const char*, const char*> toolCommands[] = {{"ToolButton2", "N13"},
                                                            {"ToolButton1", "N17"},
                                                            {"ToolButton11", "N102"},
                                                            {"ToolButton9", "N3"}};
    for (const auto& [button, menuItem] : toolCommands)
        connect(MenuItem(button), &QAction::triggered, MenuItem(menuItem), &QAction::trigger);
}

// Makes the outer frame cover frame by shrinking the size by the platform's frame margins. For
// example, a 1000x700 frame with margins 8, 31, 8, 8 gives a 984x661 window.
void TMainForm::PlaceFrame(const QRect& frame) {
    // The frame's margins are known once the platform window exists; the
    // window manager may still add its own when it first shows the window.
    winId();
    move(frame.topLeft());
    resize(frame.size().shrunkBy(windowHandle()->frameMargins()));
}

// Every state change, such as a restore from maximized, checks the title bar again.
void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        KeepTitleBarOnScreen();
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    KeepTitleBarOnScreen();
}

// Acts only on a visible window in the normal state. When the frame's top lies above the available
// area, say -4 where the area starts at 0, the current top-left is passed to PlaceWindow.
void TMainForm::KeepTitleBarOnScreen() {
    if (!isVisible() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QRect area = screen()->availableGeometry();
    if (frameGeometry().top() < area.top())
        PlaceWindow(this, frameGeometry().topLeft());
}

// The order matters: the window is placed and measured, KXMain starts and may ask to terminate,
// and the books' lock is checked. Leftovers are removed while the database is closed, and only
// then are rows read.
void TMainForm::FormCreate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The frame, title bar included, is placed inside the available area: a
    // restored window keeps its title bar on the screen, where the mouse can
    // take it.
    PlaceFrame(
        FitFrame(QRect(-4, -4, screen->geometry().width() + 9, screen->geometry().height() - 35),
                 screen->availableGeometry()));
    // Read before maximizing, so these hold the restored window's client size.
    AppMainClientHeight = height() - menuBar()->sizeHint().height();
    AppMainClientWidth = width();
    setWindowState(Qt::WindowMaximized);
    KXMain->DataBaseName = kDatabaseName;
    KXMain->DataFolder = QDir::cleanPath(GetAliasPath(DM->MainDatabase->AliasName()));
    // The stored help name is taken as relative to the program's folder and made absolute here.
    // FormCreate runs once, so the prefix is added once.
    AppHelpFile = GetParentFolder(QApplication::applicationFilePath()) + AppHelpFile;

    // A second copy must not clean folders or open the database: the first
    // copy owns them.
    KXMain->Start();
    // Start may ask the application to end, in which case nothing further is set up.
    if (ui::TerminateRequested())
        return;
    InstallWaitCursorHook();
    InstallLongReadWait();

    db::TSession::Default().SetActive(true);
    AppDataFolder = QDir::cleanPath(GetAliasPath(DM->MainDatabase->AliasName()));
    // The per-user check above misses a copy of another user or machine on
    // the same books: their lock tells, before anything here is touched.
    if (const QString holder = HoldBooks(AppDataFolder); !holder.isEmpty()) {
        ShowPromptMessageTo(nullptr, holder);
        ui::RequestTerminate();
        return;
    }
    // Where no lock can be had, two copies cannot be kept apart: the user
    // decides, and the whole-file work stays refused.
    if (const QString question = UnlockableBooksText(AppDataFolder);
        !question.isEmpty() && !ShowConfirmMessage(question)) {
        ui::RequestTerminate();
        return;
    }
    // Backup and rebuild leftovers are removed before the connection opens; the spent journal is
    // removed only after it.
    TDataBackup::RemoveLeftovers();
    RemoveUnfinishedRebuilds(DM->MainDatabase->FileName());
    DM->MainDatabase->SetConnected(true);
    db::RemoveSpentJournal(*DM->MainDatabase);
    // The attachment store "DataFile" sits beside the data folder, so the
    // two move together.
    AppProgramFolder = QFileInfo(AppDataFolder).absolutePath();
    AppTempFolder = GetTempFolder();
    // Only the program writes to its temporary folder, so whatever an earlier
    // run left there may go; a data folder placed there is never touched.
    if (QFileInfo(AppTempFolder).canonicalFilePath() !=
        QFileInfo(AppDataFolder).canonicalFilePath())
        DeleteTempFiles(AppTempFolder);

    // The 'G001' row is the one written at registration. Its name prefixes the title in FormShow
    // and is handed to data repair.
    AppCompanyName = GetSqlFirstValue(
        kDatabaseName,
        QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    // The option is worded as the negation, hence the !.
    AppFinancialFormat = !IsOptionYes(QStringLiteral("非财务格式"));
    const QString idCaption = GetSqlFirstValue(
        kDatabaseName, QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE "
                                      "WHERE FIELD_NAME = 'EMPLOYEE_ID'"));
    // Each field caption falls back to a built-in text when the table has none.
    AppFieldCaptions[QStringLiteral("EMPLOYEE_ID")] =
        idCaption.isEmpty() ? QStringLiteral("员工编号") : idCaption;
    const QString nameCaption = GetSqlFirstValue(
        kDatabaseName, QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE "
                                      "WHERE FIELD_NAME = 'EMPLOYEE_NAME'"));
    AppFieldCaptions[QStringLiteral("EMPLOYEE_NAME")] =
        nameCaption.isEmpty() ? QStringLiteral("员工姓名") : nameCaption;

    LoadBackgroundPicture(KXMain->ReadBackgroundPicture());
    // An empty setting keeps the default colour from BuildClientArea; N44Click writes this value.
    const QString color = ReadSettingNumber(QStringLiteral("RUReravezColor"));
    if (!color.isEmpty())
        SetPanelColor(static_cast<unsigned>(color.toInt()));

    // Panel 1 takes the rest of the bar, so that the bar never asks for more
    // than the screen's width once the window's frame is counted.
    StatusPanel0->setFixedWidth(
        static_cast<int>(sys::RoundHalfEven(screen->geometry().width() / 5.0 * 3)));
    StatusPanel0->setText(QStringLiteral("岚衡软件有限公司 出纳记账管理系统 V1.02"));
    StatusPanel1->setText(StatusDate());
}

// An empty path means no picture and changes nothing. An unreadable file is reported and leaves
// the current picture as it was.
void TMainForm::LoadBackgroundPicture(const QString& path) {
    if (path.isEmpty())
        return;
    const QPixmap picture(path);
    if (picture.isNull()) {
        ShowPromptMessage(QStringLiteral("窗口背景图像文件不能读取：") + path);
        return;
    }
    Image1->setPixmap(picture);
    Image1->show();
}

void TMainForm::SetPanelColor(unsigned color) {
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, ui::ToQColor(color, palette));
    Panel1->setPalette(palette);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shown_ limits FormShow to the first show, not each later one.
    if (shown_)
        return;
    shown_ = true;
    ui::Guard([this] { FormShow(); })();
}

void TMainForm::FormShow() {
    setWindowTitle(AppCompanyName + kTitle);
    Timer->start();
    CenterIconPanel();
    // The automatic backup is skipped when its option is set or AppFirstRunDone holds.
    if (!IsOptionYes(QStringLiteral("不自动数据备份")) && !AppFirstRunDone)
        AutoBackupAtShow();
}

void TMainForm::AutoBackupAtShow() {
    DataBackup->AutoBackupAtShow();
}

bool TMainForm::BackupData() {
    return DataBackup->BackupData();
}

bool TMainForm::RestoreData() {
    return DataBackup->RestoreData();
}

// Called every 100 seconds by Timer.
void TMainForm::TimerTimer() {
    StatusPanel1->setText(StatusDate());
}

// PanelShow starts 20 px down and leaves 20 px at the right and at the bottom. PanelArchives is
// centred in it: for example, (900 − 401) / 2 = 249.5, which rounds half-even to 250.
void TMainForm::CenterIconPanel() {
    PanelShow->setGeometry(0, 20, PanelMain->width() - 20, PanelMain->height() - 40);
    PanelArchives->move(
        static_cast<int>(sys::RoundHalfEven((PanelShow->width() - PanelArchives->width()) / 2.0)),
        static_cast<int>(
            sys::RoundHalfEven((PanelShow->height() - PanelArchives->height()) / 2.0)));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // A resize of Panel1 stretches the picture and PanelMain over it and recentres the icons.
    if (watched == Panel1 && event->type() == QEvent::Resize) {
        Image1->setGeometry(Panel1->rect());
        PanelMain->setGeometry(Panel1->rect());
        CenterIconPanel();
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Left double-clicks on a widget listed in iconCommands_ run its menu item and are
        // consumed; anything else goes on to the base filter.
        const auto command = iconCommands_.constFind(static_cast<QWidget*>(watched));
        if (command != iconCommands_.constEnd()) {
            // The iterator is captured by reference, but the guarded call runs at once, while it
            // is still valid.
            ui::Guard([this, &command] { RunIconCommand(*command); })();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A disabled menu item disables its icon as well.
void TMainForm::RunIconCommand(const QString& menuItem) {
    QAction* item = MenuItem(menuItem);
    if (item->isEnabled())
        item->trigger();
}

// Returns true, after telling the user, while KXMain's exclusive flag is set, so the caller stops.
bool TMainForm::ExclusiveWindowGuard() {
    if (!KXMain->ExclusiveWindowOpen)
        return false;
    ShowPromptMessageTo(nullptr, QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口"));
    return true;
}

// An already listed window is brought forward, and its last registered instance is placed again at
// AppChildTop. true tells the caller not to open another.
bool TMainForm::ActivateOpenWindow(const QString& formName) {
    if (!KXMain->ActivateChild(formName))
        return false;
    if (TWorkingWindow* open = TWindowRegistry::Last(formName))
        open->ShowInPlace(AppChildTop);
    return true;
}

bool TMainForm::MayOpen(const WindowCommand& command) {
    switch (command.right) {
    case RightCheck::None:
        return true;
    case RightCheck::SystemUser:
        return AppSystemUser;
    case RightCheck::Browse:
        break;
    }
    return KXMain->CheckBrowseRight(command.group, command.program, AppUserId);
}

// Returns true, with a prompt, when KXMain lists any child window.
bool TMainForm::OtherWindowsOpen() {
    if (KXMain->Children().empty())
        return false;
    ShowPromptMessageTo(nullptr, QStringLiteral("请先关闭其它的窗口"));
    return true;
}

// The checks run in order: exclusive lock, then an already open copy, then rights. An open window
// is therefore activated without a rights check. The handler given to OpenWindow reruns this
// routine with the same command and action.
void TMainForm::WindowRoad(const WindowCommand& command, QAction* source) {
    if (ExclusiveWindowGuard() || ActivateOpenWindow(command.formName))
        return;
    if (!MayOpen(command)) {
        ShowPromptMessageTo(nullptr, RefusalText(command.program));
        return;
    }
    OpenWindow(command, source, [this, command, source] { WindowRoad(command, source); });
}

void TMainForm::OpenWindow(const WindowCommand& command, QAction* source,
                           std::function<void()> handler) {
    // A form name without a registered factory opens nothing: its command
    // ends here, after every check has been made.
    TWorkingWindow* window = TWindowRegistry::Create(command.formName, this);
    if (!window)
        return;
    window->SetNotTopShow(true);
    // Read before the first show, whose work handles events: nothing here is
    // used across it but what that show returns.
    const QString caption = source->text();
    const qint64 id = window->ShowInPlace(AppChildTop);
    // A window whose placement failed has already reported its close; listing
    // it would leave an entry that nothing removes.
    if (id == 0)
        return;
    // Listed under its form name, with the caption read before the show, the id and the handler.
    KXMain->RegisterChild(command.formName, id, caption, std::move(handler));
}

// Unlike WindowRoad, this requires other windows to be closed unless the exclusive flag is already
// set. The flag is set before opening, so other commands are refused while this window is listed.
void TMainForm::N6Click() {
    const WindowCommand& command = kDeleteDataCommand;
    if (!KXMain->ExclusiveWindowOpen && OtherWindowsOpen())
        return;
    if (ActivateOpenWindow(command.formName))
        return;
    if (!MayOpen(command)) {
        ShowPromptMessageTo(nullptr, RefusalText(command.program));
        return;
    }
    KXMain->ExclusiveWindowOpen = true;
    OpenWindow(command, MenuItem(command.menuItem), [this] { N6Click(); });
    // Not listed means not open: nothing may stay locked out by it.
    if (!KXMain->FindChildByName(command.formName))
        KXMain->ExclusiveWindowOpen = false;
}

// Only a busy error while reading the right becomes a message; any other database error is
// rethrown. BackupData's result is not used.
void TMainForm::N3Click() {
    bool mayBackUp = false;
    try {
        mayBackUp = KXMain->CheckBrowseRight(kSystemGroup, QStringLiteral("数据备份"), AppUserId);
    } catch (const db::EDBEngineError& error) {
        // Another program writing the books keeps even the rights from
        // being read.
        if (!db::IsBusy(error))
            throw;
        ShowPromptMessage(WithBooksInUse(QStringLiteral("数据备份失败")));
        return;
    }
    if (mayBackUp)
        BackupData();
    else
        ShowPromptMessageTo(nullptr, RefusalText(QStringLiteral("数据备份")));
}

// Restore is limited to system users; no browse right is asked for.
void TMainForm::N54Click() {
    if (AppSystemUser)
        RestoreData();
    else
        ShowPromptMessage(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
}

// Other open windows are refused first, then non-system users. The repair dialog then runs modally
// on the main database.
void TMainForm::N15Click() {
    if (!KXMain->ExclusiveWindowOpen && OtherWindowsOpen())
        return;
    if (!AppSystemUser) {
        ShowPromptMessageTo(nullptr, RefusalText(QStringLiteral("数据修复")));
        return;
    }
    TDataRebuildForm repair(*DM->MainDatabase, this);
    // The company's name as the title shows it and the user logged on are
    // named even where the books lost their rows.
    repair.Repair.Known.Companies.insert(QStringLiteral("G001"), AppCompanyName);
    repair.Repair.Known.Users.insert(AppUserId, AppUserName);
    // The repair's file-rebuild step is RebuildBooksForRepair.
    repair.Repair.Steps.RebuildFile = RebuildBooksForRepair;
    ui::ExecModal(repair);
}

// The checks run in the reverse order of N15Click: the system-user check comes before the
// open-window check.
void TMainForm::N19Click() {
    if (!AppSystemUser) {
        ShowPromptMessage(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
        return;
    }
    if (OtherWindowsOpen())
        return;
    TSetAutoIDForm options(this);
    ui::ExecModal(options);
}

void TMainForm::N35Click() {
    TSelectImesForm chooser(this);
    if (ui::ExecModal(chooser) != QDialog::Accepted)
        return;
    // Kept for this session and saved under the key ButtonOKClick reads at the next logon.
    AppImeName = chooser.KXComboBox1->currentText();
    WriteSetting(QStringLiteral("RUReravezImes"), AppImeName);
}

void TMainForm::N5Click() {
    TSelectReportForm choice(this);
    choice.setWindowTitle(QStringLiteral("操作选择窗口"));
    choice.RadioButton1->setText(QStringLiteral("设置新的窗口背景图像"));
    choice.RadioButton2->setText(QStringLiteral("清除窗口背景图像"));
    if (ui::ExecModal(choice) != QDialog::Accepted)
        return;
    // The second radio button clears the picture. Otherwise a new file is chosen, and an empty
    // path from the chooser changes nothing.
    if (choice.RadioButton2->isChecked()) {
        KXMain->ClearBackgroundPicture();
        Image1->hide();
        return;
    }
    LoadBackgroundPicture(KXMain->ChooseBackgroundPicture());
}

void TMainForm::F11Click() {
    if (!QFileInfo::exists(AppHelpFile)) {
        ShowPromptMessage(QStringLiteral("找不到帮助文件：") + AppHelpFile);
        return;
    }
    // Built now and captured by value, so the callback's text does not depend on AppHelpFile
    // later.
    const QString noOpener = QStringLiteral("没有能打开帮助文件的程序：") + AppHelpFile;
    sys::OpenWithDesktop(HelpOpener, AppHelpFile,
                         ui::Guard([noOpener] { ShowPromptMessage(noOpener); }));
}

void TMainForm::N2Click() {
    // Nothing happens while AboutForm is null.
    if (AboutForm)
        ui::ExecModal(*AboutForm);
}

void TMainForm::N44Click() {
    const QColor chosen = QColorDialog::getColor(Panel1->palette().color(QPalette::Window), this);
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid())
        return;
    ShowPromptMessage(
        QStringLiteral("如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像"
                       "，才能看到主窗口颜色"));
    // Applied at once and saved as its number, the value FormCreate reads back at the next start.
    const ui::TColor color = ui::RGBColor(chosen.red(), chosen.green(), chosen.blue());
    SetPanelColor(color);
    WriteSettingValue(QStringLiteral("RUReravezColor"), QString::number(color));
}

} // namespace kx

#include "moc_mainform.cpp"
