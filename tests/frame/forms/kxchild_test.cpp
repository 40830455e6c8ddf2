/*
 * Tests TKXChild, the companion attached to a working window. The tests cover close checks, the
 * order of destroying, window-state changes reported to the TKXMain window manager, failed first
 * shows, placement, rights in the user tables, styling of controls by tag, focus moves on keys,
 * and grid column widths kept per user. The KXChildTest fixture builds a main window with a
 * started manager and routes exceptions to the application handler, so failures show up as
 * recorded messages. NewForm makes a form with its companion, and Open shows and lists it as the
 * main window does. Deliver then flushes posted events and deferred deletes, so the effects of
 * closing can be checked at once.
 */
#include "frame/forms/kxchild.h"

#include "core/appstate.h"
#include "core/exceptionhandler.h"
#include "core/sqlfunctions.h"
#include "frame/app/mainform.h"
#include "frame/controls/dataaware/dbmemo.h"
#include "frame/controls/grids/kxdbgrid.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/controls/input/kxedit.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/forms/kxchildrules.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/gridunit.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/invalidoperation.h"
#include "platform/ui/tag.h"
#include "tests/core/programfixture.h"
#include "tests/frame/kxqueryfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <list>

namespace kx {
namespace {

// Form handlers with one of them set.
template <class F, class Handler>
TFormHandlers Handlers(F TFormHandlers::*member, Handler handler) {
    // Every other handler stays default, so only the one under test runs.
    TFormHandlers handlers;
    handlers.*member = std::move(handler);
    return handlers;
}

// The message expected when a window is closed while one of its data sets still has an unsaved
// insert or edit.
const QString kIdleText = QStringLiteral("必须先保存或取消新增的数据或修改后的数据");

// A main window with its window manager, and working windows with their
// companions opened over it as the main window opens them.
class KXChildTest : public ::testing::Test {
protected:
    KXChildTest() : manager_(new TKXMain(&main_)) {
        // The handler is installed before the manager starts, so errors raised from then on are
        // recorded by messages_.
        ui::SetExceptionHandler(HandleApplicationException);
        main_.resize(800, 600);
        manager_->DataBaseName = kDatabaseName;
        manager_->Start();
    }
    ~KXChildTest() override {
        // Clears the handler and the shared program state so no test leaks into the next.
        ui::SetExceptionHandler({});
        test::ResetProgramState();
    }

    // A form owned by the main window with its companion attached.
    QWidget* NewForm(TFormHandlers handlers = {}) {
        auto* form = new QWidget(&main_, Qt::Window);
        // A close that succeeds deletes the form, which the tests check through QPointer.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->resize(400, 300);
        // child_ always points at the companion of the latest form; each NewForm replaces it.
        child_ = new TKXChild(form);
        child_->DataBaseName = kDatabaseName;
        child_->Attach(std::move(handlers));
        return form;
    }

    // Shows the form in place and lists it, as the main window does.
    qint64 Open(const QString& formName) {
        // ShowInPlace returns 0 when the show failed, and only a nonzero id is registered, as the
        // main window does.
        const qint64 id = child_->ShowInPlace(90);
        if (id != 0)
            manager_->RegisterChild(formName, id, formName, [] {});
        Deliver();
        return id;
    }

    static void Deliver() {
        QCoreApplication::sendPostedEvents();
        // Deferred deletes are sent by asking for that event type by name, so forms closed with
        // WA_DeleteOnClose are really gone after Deliver.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    db::TQuery* NewUserQuery(QWidget* form, int tag) {
        auto* query = new db::TQuery(form);
        query->SetDatabaseName(kDatabaseName);
        query->SQL().SetLines({QStringLiteral("SELECT * FROM SYS_USER_TABLE")});
        // With cached updates an Append only leaves the data set in insert state without writing,
        // which is what the close check looks at.
        query->SetCachedUpdates(true);
        // The tag decides whether the companion's close check looks at this data set; tag 1 is
        // left out.
        ui::SetTag(query, tag);
        query->Open();
        return query;
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    QMainWindow main_;
    TKXMain* manager_;
    TKXChild* child_ = nullptr;
};

TEST_F(KXChildTest, SecondCompanionOnTheSameFormIsRefused) {
    QWidget* form = NewForm();
    try {
        TKXChild second(form);
        FAIL() << "no exception";
    } catch (const ui::EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "TKXChild控件只能有一个");
    }
}

TEST_F(KXChildTest, ClosingIsRefusedWhileADataSetIsEditedAndTheFormsCheckIsSkipped) {
    int formChecks = 0;
    QWidget* form =
        NewForm(Handlers(&TFormHandlers::OnCloseQuery, [&](QObject*, bool&) { ++formChecks; }));
    db::TQuery* query = NewUserQuery(form, 0);
    const qint64 id = Open("UserForm");
    query->Append();

    // The companion refuses on its own and the form's own close handler never runs, so formChecks
    // stays 0.
    EXPECT_FALSE(form->close());
    Deliver();
    EXPECT_EQ(messages_.Texts(), QStringList{kIdleText});
    EXPECT_EQ(formChecks, 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(manager_->FindChildById(id), nullptr);

    // A data set with Tag 1 is the window's own business.
    ui::SetTag(query, 1);
    // Watches the form so its deletion after the close can be seen.
    QPointer<QWidget> guard(form);
    EXPECT_TRUE(form->close());
    Deliver();
    EXPECT_EQ(formChecks, 1);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(manager_->FindChildById(id), nullptr);
}

TEST_F(KXChildTest, TheFormsOwnCloseCheckCanKeepItOpenAndNothingIsReported) {
    bool allow = false;
    QWidget* form = NewForm(Handlers(&TFormHandlers::OnCloseQuery,
                                     [&](QObject*, bool& canClose) { canClose = allow; }));
    const qint64 id = Open("UserForm");
    // The form's own refusal keeps it open and listed without any message, unlike the companion's
    // refusal.
    EXPECT_FALSE(form->close());
    Deliver();
    EXPECT_EQ(child_->WindowId(), id);
    EXPECT_NE(manager_->FindChildById(id), nullptr);
    allow = true;
    EXPECT_TRUE(form->close());
    Deliver();
    EXPECT_EQ(manager_->FindChildById(id), nullptr);
}

TEST_F(KXChildTest, DataSetsAreClosedBeforeTheFormsOwnDestroyHandlerRuns) {
    bool openAtDestroy = true;
    db::TQuery* query = nullptr;
    QWidget* form = NewForm(
        Handlers(&TFormHandlers::OnDestroy, [&](QObject*) { openAtDestroy = query->Active(); }));
    // Tag 1 keeps the open data set from blocking the close, so the destroy handler is reached and
    // can record whether the query is still active.
    query = NewUserQuery(form, 1);
    Open("UserForm");
    form->close();
    Deliver();
    EXPECT_FALSE(openAtDestroy);
}

TEST_F(KXChildTest, MinimiseRestoreAndMaximiseReachTheWindowManager) {
    QWidget* form = NewForm();
    const qint64 id = Open("UserForm");
    ASSERT_NE(id, 0);
    ASSERT_NE(manager_->FindChildById(id), nullptr);
    EXPECT_TRUE(manager_->FindChildById(id)->Visible);

    // Minimising marks the window not visible in the manager; a normal or maximised state marks it
    // visible again.
    form->setWindowState(Qt::WindowMinimized);
    Deliver();
    EXPECT_FALSE(manager_->FindChildById(id)->Visible);
    form->setWindowState(Qt::WindowNoState);
    Deliver();
    EXPECT_TRUE(manager_->FindChildById(id)->Visible);
    // Going straight from minimised to maximised must also count as visible.
    form->setWindowState(Qt::WindowMinimized);
    Deliver();
    form->setWindowState(Qt::WindowMaximized);
    Deliver();
    EXPECT_TRUE(manager_->FindChildById(id)->Visible);
}

TEST_F(KXChildTest, AFailedFirstShowIsToldAndTheWindowIsNeitherListedNorKept) {
    QPointer<QWidget> form = NewForm(Handlers(&TFormHandlers::OnShow, [](QObject*) {
        // Throwing from the first show stands for a window whose data cannot open.
        throw kx::Exception(QStringLiteral("无法打开数据表"));
    }));
    // The failed show returns 0, so nothing is listed; one message carries the error text and the
    // form is deleted.
    EXPECT_EQ(Open("UserForm"), 0);
    EXPECT_TRUE(manager_->Children().empty());
    ASSERT_EQ(messages_.Texts().size(), 1);
    EXPECT_TRUE(messages_.Texts().first().contains("无法打开数据表"));
    EXPECT_TRUE(form.isNull());
}

// A working window whose first show fails, as when its query cannot open.
class FailingWindow : public QWidget, public TWorkingWindow {
public:
    // A window of its own class, built by the window registry the way the main form opens menu
    // windows, whose first show always throws.
    explicit FailingWindow(QWidget* owner)
        : QWidget(owner, Qt::Window), child_(new TKXChild(this)) {
        setAttribute(Qt::WA_DeleteOnClose);
        child_->Attach(Handlers(&TFormHandlers::OnShow, [](QObject*) {
            throw kx::Exception(QStringLiteral("无法打开数据表"));
        }));
        // Last is a QPointer, so the test can tell that the failed window was destroyed.
        Last = this;
    }
    QWidget* Form() override { return this; }
    void SetNotTopShow(bool notTopShow) override { child_->NotTopShow = notTopShow; }
    qint64 ShowInPlace(int mode) override { return child_->ShowInPlace(mode); }

    static inline QPointer<QWidget> Last;

private:
    TKXChild* child_;
};

TEST(ChildMainFormTest, AWindowOpenedFromTheMenuWhoseFirstShowFailsIsToldAndNotListed) {
    test::OpenDataFolder data;
    test::MessageRecorder messages;
    ui::SetExceptionHandler(HandleApplicationException);
    const auto reset = qScopeGuard([] {
        ui::SetExceptionHandler({});
        test::ResetProgramState();
    });
    // The registry builds this window for the name the menu item opens; the guard removes it even
    // if the test fails.
    TWindowRegistry::Register("UserForm", [](QWidget* owner) { return new FailingWindow(owner); });
    const auto unregister = qScopeGuard([] { TWindowRegistry::Unregister("UserForm"); });
    AppSystemUser = true;
    TMainForm main;
    // Triggering the menu item makes the main form open the window itself instead of going through
    // the fixture.
    main.MenuItem("USERMENU")->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.KXMain->Children().empty());
    // The fifth top menu stays empty, so no entry was added for the failed window.
    EXPECT_TRUE(main.menuBar()->actions().at(4)->menu()->actions().isEmpty());
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().first().contains("无法打开数据表"));
    EXPECT_TRUE(FailingWindow::Last.isNull());
}

TEST_F(KXChildTest, TheFormsOwnShowHandlerRunsOnTheFirstShowOnly) {
    int shows = 0;
    QWidget* form = NewForm(Handlers(&TFormHandlers::OnShow, [&](QObject*) { ++shows; }));
    Open("UserForm");
    // A later ShowInPlace on a hidden form shows it again but does not run OnShow a second time.
    form->hide();
    child_->ShowInPlace(90);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(form->isVisible());
}

// ---- Placement -------------------------------------------------------------------

TEST(ChildPlacementTest, CentresBelowTheLimitAndRightOfTheEdge) {
    struct Case {
        int mainHeight, mainWidth, formWidth, formHeight, tag;
        QPoint place;
    };
    // In the plain cases x is half the spare width less 1 and y is half the spare height plus 5,
    // capped at 90, with halves rounded to even. For example (800 - 400) / 2 - 1 gives 199. A form
    // wider than the main window and a tag of 10 give the fixed places listed.
    const Case cases[] = {
        {600, 800, 400, 300, 0, {199, 90}},  // (600-300)/2+5 = 155 is over the limit
        {500, 800, 400, 401, 0, {199, 54}},  // 54.5 rounds to even
        {500, 800, 400, 403, 0, {199, 54}},  // 53.5 rounds to even
        {300, 800, 400, 500, 0, {199, -95}}, // taller than the main window
        {600, 801, 400, 300, 0, {200, 90}},  // 199.5 rounds to even
        {600, 803, 400, 300, 0, {200, 90}},  // 200.5 rounds to even
        {600, 800, 900, 300, 0, {2, 90}},    // wider than the main window
        {600, 800, 400, 300, 10, {-4, -4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            ChildPlacement(c.mainHeight, c.mainWidth, QSize(c.formWidth, c.formHeight), c.tag),
            c.place)
            << c.mainHeight << " " << c.mainWidth << " " << c.formWidth << "x" << c.formHeight;
    }
}

TEST(ChildPlacementTest, WindowStateChangesAreTheWindowCommands) {
    using S = Qt::WindowState;
    // Any change into minimised is a minimise, any change out of minimised is a restore even when
    // it goes to maximised, and a change that is neither gives no command.
    EXPECT_EQ(SysCommandFor(S::WindowNoState, S::WindowMinimized), SC_MINIMIZE);
    EXPECT_EQ(SysCommandFor(S::WindowMaximized, S::WindowMinimized), SC_MINIMIZE);
    EXPECT_EQ(SysCommandFor(S::WindowNoState, S::WindowMaximized), SC_MAXIMIZE);
    EXPECT_EQ(SysCommandFor(S::WindowMinimized, S::WindowNoState), SC_RESTORE);
    EXPECT_EQ(SysCommandFor(S::WindowMinimized, S::WindowMaximized), SC_RESTORE);
    EXPECT_EQ(SysCommandFor(S::WindowMaximized, S::WindowNoState), SC_RESTORE);
    EXPECT_EQ(SysCommandFor(S::WindowNoState, S::WindowActive), std::nullopt);
}

TEST_F(KXChildTest, TheFormIsPlacedAndKeptOnTopUnlessTheMainWindowSaysNot) {
    QWidget* form = NewForm();
    Open("UserForm");
    // Centred in the 800 x 600 main window, at most 90 down.
    EXPECT_EQ(form->pos(), QPoint(199, 90));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Two ways to drop the stays-on-top hint: the main window's NotTopShow flag with the usual
    // mode, or mode 1 without the flag.
    for (const auto& [notTopShow, mode] : {std::pair{true, 90}, std::pair{false, 1}}) {
        QWidget* other = NewForm();
        // Tag 10 places the form at -4, -4, outside the screen.
        ui::SetTag(other, 10);
        child_->NotTopShow = notTopShow;
        ASSERT_NE(child_->ShowInPlace(mode), 0);
        EXPECT_FALSE(other->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Its corner at -4, -4 is kept inside the screen.
        EXPECT_EQ(other->pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    }
}

TEST_F(KXChildTest, ARestoredFormTakesItsRestoreTop) {
    for (const Qt::WindowState from : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        QWidget* form = NewForm();
        // Set before the form opens, so restoring it from minimised or from maximised moves its
        // top to 160.
        child_->RestoreTop = 160;
        Open("UserForm");
        form->setWindowState(from);
        form->setWindowState(Qt::WindowNoState);
        EXPECT_EQ(form->y(), 160);
    }
    QWidget* form = NewForm();
    Open("UserForm");
    const int placed = form->y();
    form->setWindowState(Qt::WindowMinimized);
    form->setWindowState(Qt::WindowNoState);
    // Without a RestoreTop the form comes back where it was placed.
    EXPECT_EQ(form->y(), placed);
}

// ---- Rights ----------------------------------------------------------------------

TEST_F(KXChildTest, RightsAreReadFromTheUsersRow) {
    NewForm();
    // The users window's group and program of the shipped tables.
    const QString group = GetSqlFirstValue(
        kDatabaseName, "SELECT COMPOSE_NAME FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 1");
    const QString program = GetSqlFirstValue(
        kDatabaseName, "SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1");
    ASSERT_FALSE(program.isEmpty());
    const QString programId = GetSqlFirstValue(
        kDatabaseName, "SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = 1");

    TRights rights;
    rights.Add = true;
    // The user id holds a quote, so every query must escape it, as the count below does by
    // doubling it. With no row Found is false and even the preset Add is cleared.
    child_->GetRights(group, program, rights, "u'1");
    EXPECT_FALSE(rights.Found);
    EXPECT_FALSE(rights.Add);

    QString value;
    child_->GetRight("u'1", "1", programId, 0, value);
    EXPECT_EQ(value, "否") << "no row";

    // The first write adds the row, later ones change it.
    child_->SetRight("u'1", "1", programId, 0, "是");
    child_->SetRight("u'1", "1", programId, 2, "是");
    child_->SetRight("u'1", "1", programId, 4, "是");
    child_->SetRight("u'1", "1", programId, 4, "否");
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName,
                               "SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = 'u''1'"),
              "1");
    child_->GetRight("u'1", "1", programId, 2, value);
    EXPECT_EQ(value, "是");
    child_->GetRight("u'1", "1", programId, 4, value);
    EXPECT_EQ(value, "否");

    // Now the row is found, with Add and Delete granted and Edit and Print not.
    child_->GetRights(group, program, rights, "u'1");
    EXPECT_TRUE(rights.Found);
    EXPECT_TRUE(rights.Add);
    EXPECT_TRUE(rights.Delete);
    EXPECT_FALSE(rights.Edit);
    EXPECT_FALSE(rights.Print);
    EXPECT_TRUE(messages_.Texts().isEmpty());

    // Seven rights columns, and no guessing past them.
    EXPECT_THROW(child_->GetRight("u'1", "1", programId, 7, value), ui::EInvalidOperation);
    EXPECT_THROW(child_->SetRight("u'1", "1", programId, -1, "是"), ui::EInvalidOperation);
}

TEST_F(KXChildTest, AMissingGroupOrProgramIsToldAndGrantsNothing) {
    NewForm();
    const QString group = GetSqlFirstValue(
        kDatabaseName, "SELECT COMPOSE_NAME FROM SYS_COMPOSE_TABLE WHERE COMPOSE_ID = 1");
    TRights rights;
    rights.Browse = true;
    // A missing group clears the rights already set. The message is the missing name followed by a
    // fixed text, so the quote in the name shows as given.
    child_->GetRights("无'此组", "任何", rights, "01");
    EXPECT_FALSE(rights.Browse);
    child_->GetRights(group, "无'此程序", rights, "01");
    EXPECT_EQ(messages_.Texts(), (QStringList{"无'此组程序组找不到", "无'此程序程序找不到"}));
}

// ---- Styling ---------------------------------------------------------------------

TEST_F(KXChildTest, ControlsTakeTheColoursFontsDatabaseAndDialectByTheirTags) {
    // The controls exist before the companion is attached, so Attach styles them as children
    // already on the form.
    auto* form = new QWidget(&main_, Qt::Window);
    const auto edit = [form](int tag) {
        auto* control = new TKXEdit(form);
        ui::SetTag(control, tag);
        QFont font = control->font();
        // A size of 20 makes the reset to the default size visible.
        font.setPointSize(20);
        control->setFont(font);
        return control;
    };
    TKXEdit* plain = edit(0);
    TKXEdit* label = edit(3);
    TKXEdit* entry = edit(100);
    TKXEdit* keepsSize = edit(10);
    auto* caption = new QLabel(form);
    auto* marked = new QLabel(form);
    ui::SetTag(marked, 5);
    auto* query = new TKXQuery(form);
    auto* source = new TKXDataSource(form);
    auto* rowGrid = new TKXDBGrid(form);
    ui::SetTag(rowGrid, 100);
    auto* grid = new TKXDBGrid(form);

    // Every colour is different, so each check shows which setting a control took.
    child_ = new TKXChild(form);
    child_->DataBaseName = "Other";
    child_->SqlType = urAccess;
    child_->Language = "GB";
    child_->Color = 0x111111;
    child_->LabelColor = 0x333333;
    child_->EditColor = 0x555555;
    child_->ColorOnFocus = 0x777777;
    child_->Attach();

    struct Colours {
        ui::TColor color, resting, focus;
        bool operator==(const Colours&) const = default;
    };
    const auto colours = [](TKXEdit* e) {
        return Colours{e->Color(), e->SavedColor(), e->ColorOnFocus()};
    };
    // Tag 0 takes Color everywhere and tag 3 LabelColor. Tag 100 rests in EditColor and takes
    // ColorOnFocus only when focused.
    EXPECT_TRUE((colours(plain) == Colours{0x111111, 0x111111, 0x111111}));
    EXPECT_TRUE((colours(label) == Colours{0x333333, 0x333333, 0x333333}));
    EXPECT_TRUE((colours(entry) == Colours{0x555555, 0x555555, 0x777777}));
    EXPECT_EQ(plain->font().family(), "宋体");
    EXPECT_EQ(plain->font().pointSize(), 9);
    // Tag 10 takes the family but keeps its own size.
    EXPECT_EQ(keepsSize->font().family(), "宋体");
    EXPECT_EQ(keepsSize->font().pointSize(), 20);
    EXPECT_EQ(caption->font().family(), "宋体");
    // A label with tag 5 keeps its own font.
    EXPECT_NE(marked->font().family(), "宋体");

    EXPECT_EQ(query->DatabaseName(), "Other");
    EXPECT_EQ(query->SqlType, urAccess);
    // The query's focus colour is the form Color, not ColorOnFocus.
    EXPECT_EQ(query->ColorOnFocus, 0x111111u);
    EXPECT_EQ(source->BrowseColor(), 0x111111u);
    EXPECT_EQ(source->EditColor(), 0x555555u);
    // A grid with tag 100 gets row selection; an untagged grid gets the usual options and the form
    // colour.
    EXPECT_EQ(rowGrid->Options(), dgRowSelect | dgAlwaysShowSelection);
    EXPECT_EQ(grid->Options(),
              dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    EXPECT_EQ(grid->Color(), 0x111111u);

    child_->Language = "BIG5";
    // Styling again after a language change replaces the family and the size.
    child_->StyleControls(form);
    EXPECT_EQ(plain->font().family(), "新細明體");
    EXPECT_EQ(plain->font().pointSize(), 10);
}

// ---- Keys ----------------------------------------------------------------------

// A form with the controls the focus moves treat apart, in tab order.
class ChildKeysTest : public KXChildTest {
protected:
    ChildKeysTest() {
        // The form's own key handler records every key it sees, so each press can check that the
        // form still got the key.
        form_ = NewForm(
            Handlers(&TFormHandlers::OnKeyDown,
                     [this](QObject*, int& key, ui::TShiftState) { formKeys_.append(key); }));
        auto* layout = new QVBoxLayout(form_);
        // The controls are created without a parent and added here in this order, which is also
        // their tab order.
        for (QWidget* control :
             std::initializer_list<QWidget*>{select_, edit_, dbMemo_, memo_, grid_, tree_, last_})
            layout->addWidget(control);
        for (const char* name : {"一", "二", "三"})
            tree_->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(name))));
        // The middle node is current, so both Up and Down have a node to go to.
        tree_->setCurrentItem(tree_->topLevelItem(1));
        select_->OnSelect = [this](QObject*, bool& stop) { stop = stopSelect_; };
        form_->show();
        // Keys go to the focused control only once the form is the active window.
        QApplication::setActiveWindow(form_);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_));
    }

    // Presses the key in the control and tells where the focus went.
    QWidget* Press(QWidget* from, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Focus is set the way Tab sets it, and events are processed so the focus has settled
        // before the key is sent.
        from->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        formKeys_.clear();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
        // A modifier comes as a key of its own before the arrow.
        EXPECT_EQ(formKeys_.value(formKeys_.size() - 1), key)
            << "the form's own handler sees the key";
        return QApplication::focusWidget();
    }

    QWidget* form_;
    TKXEdit* select_ = new TKXEdit;
    TKXEdit* edit_ = new TKXEdit;
    TDBMemo* dbMemo_ = new TDBMemo;
    QPlainTextEdit* memo_ = new QPlainTextEdit;
    TKXNDBGrid* grid_ = new TKXNDBGrid;
    QTreeWidget* tree_ = new QTreeWidget;
    TKXEdit* last_ = new TKXEdit;
    bool stopSelect_ = false;
    QList<int> formKeys_;
};

TEST_F(ChildKeysTest, EnterAndArrowsMoveTheFocusExceptWhereTheControlNeedsTheKey) {
    struct Case {
        const char* name;
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    };
    // Edits, the list grid and the tree move on with Enter. A data memo keeps all three keys, a
    // plain memo and the grid keep the arrows, and an edit also goes back with Up.
    const Case cases[] = {
        {"Enter in an edit", edit_, Qt::Key_Return, dbMemo_},
        {"Down in an edit", edit_, Qt::Key_Down, dbMemo_},
        {"Up in an edit", edit_, Qt::Key_Up, select_},
        {"Enter in a data memo", dbMemo_, Qt::Key_Return, dbMemo_},
        {"Down in a data memo", dbMemo_, Qt::Key_Down, dbMemo_},
        {"Up in a data memo", dbMemo_, Qt::Key_Up, dbMemo_},
        {"Enter in a memo", memo_, Qt::Key_Return, grid_},
        {"Down in a memo", memo_, Qt::Key_Down, memo_},
        {"Up in a memo", memo_, Qt::Key_Up, memo_},
        {"Enter in a list grid", grid_, Qt::Key_Return, tree_},
        {"Down in a list grid", grid_, Qt::Key_Down, grid_},
        {"Up in a list grid", grid_, Qt::Key_Up, grid_},
        {"Enter in a tree", tree_, Qt::Key_Return, last_},
        {"Enter past a select handler that lets go", select_, Qt::Key_Return, edit_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Press(c.from, c.key), c.to);
    }
    // Enter in the plain memo moved the focus and added no line break.
    EXPECT_TRUE(memo_->toPlainText().isEmpty()) << "the Enter that moved on typed nothing";
}

// With a modifier the arrow is the control's: Alt+Down opens a box's pick
// list instead of moving on.
TEST_F(ChildKeysTest, ArrowsWithModifiersStayWithTheControl) {
    for (Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::ControlModifier, Qt::ShiftModifier})
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            SCOPED_TRACE(int(modifier));
            EXPECT_EQ(Press(edit_, key, modifier), edit_);
        }
}

// Up and Down in a tree go from node to node; the focus stays in the tree.
TEST_F(ChildKeysTest, ArrowsInATreeMoveItsCurrentNode) {
    EXPECT_EQ(Press(tree_, Qt::Key_Down), tree_);
    EXPECT_EQ(tree_->currentItem(), tree_->topLevelItem(2));
    EXPECT_EQ(Press(tree_, Qt::Key_Up), tree_);
    EXPECT_EQ(Press(tree_, Qt::Key_Up), tree_);
    EXPECT_EQ(tree_->currentItem(), tree_->topLevelItem(0));
}

TEST_F(ChildKeysTest, ASelectHandlerThatStopsKeepsTheFocus) {
    stopSelect_ = true;
    EXPECT_EQ(Press(select_, Qt::Key_Return), select_);
}

TEST_F(ChildKeysTest, OptionsTurnTheMovesOff) {
    // moEnter leaves only Enter moving on, and moUpDn leaves only the arrows.
    child_->Options = moEnter;
    EXPECT_EQ(Press(edit_, Qt::Key_Down), edit_);
    EXPECT_EQ(Press(edit_, Qt::Key_Return), dbMemo_);
    child_->Options = moUpDn;
    EXPECT_EQ(Press(edit_, Qt::Key_Return), edit_);
    EXPECT_EQ(Press(edit_, Qt::Key_Up), select_);
    // With EnterMove false even the arrows allowed by moUpDn no longer move the focus.
    child_->EnterMove = false;
    EXPECT_EQ(Press(edit_, Qt::Key_Up), edit_);
}

// ---- Grid layouts -------------------------------------------------------------

const QString kLayoutTable = QStringLiteral("SYS_MONEY_INTO_OUT_TABLE");

// A records list as a working window over the in/out records, whose grid
// keeps each user's column widths.
class ChildListTest : public test::KXQueryTest {
protected:
    ChildListTest() {
        // The grid unit is started for each test and ended in the destructor; the one record gives
        // the grid a row to show.
        StartGridUnit();
        AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    }
    ~ChildListTest() override { EndGridUnit(); }

    struct ListForm {
        QWidget* Form;
        TKXNDBGrid* Grid;
        TKXQuery* Query;
    };

    ListForm OpenList(const QString& user) {
        auto* form = new QWidget(&main_, Qt::Window);
        form->setAttribute(Qt::WA_DeleteOnClose);
        // A window's rules are its own: the layout writes the widths into them.
        TFieldsDataArray& rules = rules_.emplace_back(Rules());
        auto* query = new TKXQuery(form);
        query->SetTableName("KX_INTO_OUT_MONEY_TABLE");
        query->SetFieldsData(rules);
        auto* source = new db::TDataSource(form);
        source->SetDataSet(query);
        auto* grid = new TKXNDBGrid(form);
        grid->setObjectName("DBGrid1");
        grid->FormName = "MoneyIntoOutForm";
        grid->UserID = user;
        grid->DataBaseName = kDatabaseName;
        grid->SetLayoutTable(kLayoutTable);
        grid->SetFieldsData(rules);
        grid->resize(600, 300);
        grid->SetDataSource(source);
        query->SetDBNGride(grid);
        auto* child = new TKXChild(form);
        child->DataBaseName = kDatabaseName;
        // Attach comes before OpenQuery, so the query opens with the companion already in place.
        child->Attach();
        query->OpenQuery();
        return {form, grid, query};
    }

    // The width the field is shown with, in characters.
    static int Width(const ListForm& list, const QString& fieldName) {
        // Width is in characters, while PixelWidth reads the grid column and gives -1 when the
        // field has no column.
        return list.Query->FieldByName(fieldName)->DisplayWidth();
    }
    static int PixelWidth(const ListForm& list, const QString& fieldName) {
        for (int i = 0; i < list.Grid->Columns()->Count(); ++i) {
            if (list.Grid->Columns()->GetColumn(i)->FieldName() == fieldName)
                return list.Grid->Columns()->GetColumn(i)->Width();
        }
        return -1;
    }
    void Size(TKXNDBGrid* grid, const QString& fieldName, int width) {
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            if (grid->Columns()->GetColumn(i)->FieldName() == fieldName)
                grid->SetColWidths(grid->DataToRawColumn(i), width);
        }
    }

    static TFieldsDataArray Rules() {
        TFieldsDataArray rules;
        for (const char* name : {"MONEY_ID", "MONEY_TEXT_NOTE", "STATUS"}) {
            TFieldsData data;
            data.FieldName = name;
            data.DisplayLabel = name;
            data.TypeCode = "C";
            data.Visible = true;
            rules.Append(data);
        }
        return rules;
    }

    std::list<TFieldsDataArray> rules_;
    QMainWindow main_;
};

TEST_F(ChildListTest, LayoutSavedAsTheFormGoesIsReadBackForTheSameUserOnly) {
    // The layout must be saved both when the form is deleted at once and when it is closed and
    // deleted later. The table is emptied at the start of each round.
    for (const bool deletedAtOnce : {true, false}) {
        SCOPED_TRACE(deletedAtOnce ? "deleted at once" : "closed");
        Exec("DELETE FROM " + kLayoutTable);
        ListForm first = OpenList("01");
        const int defaultWidth = Width(first, "MONEY_TEXT_NOTE");
        Size(first.Grid, "MONEY_TEXT_NOTE", 300);
        if (deletedAtOnce) {
            delete first.Form;
        } else {
            first.Form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Exactly one row for user 01 and the resized field means the width was written once when
        // the form went.
        EXPECT_EQ(Value("SELECT COUNT(*) FROM " + kLayoutTable +
                        " WHERE USE_ID = '01' AND FIELD_NAME = 'MONEY_TEXT_NOTE'"),
                  "1");

        ListForm again = OpenList("01");
        // The same user gets back the 300 pixels set before.
        EXPECT_EQ(PixelWidth(again, "MONEY_TEXT_NOTE"), 300) << "the width comes back as left";
        ListForm other = OpenList("02");
        // Another user reads no saved row and keeps the default width.
        EXPECT_EQ(Width(other, "MONEY_TEXT_NOTE"), defaultWidth);
        delete again.Form;
        delete other.Form;
    }
}

} // namespace
} // namespace kx
