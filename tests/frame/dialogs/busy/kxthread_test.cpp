#include "frame/dialogs/busy/kxthread.h"

#include "core/sqlfunctions.h"
#include "platform/db/sql/progresshook.h"
#include "tests/core/programfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace kx {
namespace {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

TEST(TKXThread, StartShowsOneWindowWithTheCaptionAndStoredMaxima) {
    TKXThread thread;
    thread.SetCaption("正在读取数据，请稍候.....");
    thread.SetProgressBar1(true);
    thread.SetProgressMax1(4);
    thread.SetProgress1(3); // lost: no window yet
    thread.Start();
    TThreadForm* window = thread.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(thread.Active);
    EXPECT_TRUE(window->isVisible());
    // The work may handle events: no click reaches another window meanwhile.
    EXPECT_EQ(QApplication::activeModalWidget(), window);
    EXPECT_EQ(window->windowTitle(), "正在读取数据，请稍候.....");
    EXPECT_EQ(window->ProgressBar(1)->maximum(), 4);
    EXPECT_EQ(window->ProgressBar(1)->value(), 0);
    EXPECT_TRUE(thread.ProgressBar1());
    EXPECT_FALSE(thread.ProgressBar2());
    EXPECT_EQ(window->ProgressBar(3)->maximum(), 0);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    thread.Start();
    EXPECT_EQ(thread.Window(), window);

    thread.Stop();
    EXPECT_EQ(thread.Window(), nullptr);
    EXPECT_FALSE(thread.Active);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(thread.ProgressBar1());
}

TEST(TKXThread, MaximumSetWhileOpenIsNotKeptForTheNextStart) {
    TKXThread thread;
    thread.SetProgressBar2(true);
    thread.SetProgressMax2(10);
    thread.Start();
    thread.SetProgress2(6);
    EXPECT_EQ(thread.Window()->ProgressBar(2)->value(), 6);
    thread.SetProgressMax2(3);
    EXPECT_EQ(thread.Window()->ProgressBar(2)->maximum(), 3);
    EXPECT_EQ(thread.Window()->ProgressBar(2)->value(), 0);
    thread.SetProgressBar2(false);
    EXPECT_FALSE(thread.ProgressBar2());
    thread.Stop();

    thread.Start();
    EXPECT_EQ(thread.Window()->ProgressBar(2)->maximum(), 10);
    EXPECT_TRUE(thread.Window()->ProgressBar(2)->isHidden());
    thread.Stop();
}

TEST(TKXThread, EmptyCaptionGivesEmptyTitleAndKindPicksTheAnimation) {
    TKXThread thread;
    thread.SetKind(TOptionKind::crDelete);
    thread.Start();
    EXPECT_EQ(thread.Window()->windowTitle(), "");
    EXPECT_EQ(thread.Window()->Kind(), TOptionKind::crDelete);
    thread.Stop();
}

TEST(TKXThread, StopWithoutStartIsHarmless) {
    TKXThread thread;
    thread.Active = true;
    thread.Stop();
    EXPECT_FALSE(thread.Active);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "停止" lies whole inside the window, on top, and a click on it asks the
// work to stop; the work learns of it at its next step.
TEST(TKXThread, StopButtonIsInsideTheWindowAndAClickRecordsTheRequest) {
    TKXThread thread;
    thread.Start();
    TThreadForm* window = thread.Window();
    auto* button = window->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "停止");
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(window->rect().contains(button->geometry()))
        << button->geometry().bottom() << " in a window " << window->height() << " high";
    EXPECT_EQ(window->childAt(button->geometry().center()), button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(thread.StopRequested());
    thread.SetProgress2(1);
    EXPECT_TRUE(thread.StopRequested());
    EXPECT_TRUE(thread.Active);
    thread.Stop();
}

// Work that cannot stop shows no "停止"; the next window of the component
// that can stop shows it again.
TEST(TKXThread, WorkThatCannotStopShowsNoStopButton) {
    TKXThread thread;
    for (const bool stoppable : {false, true}) {
        thread.SetStoppable(stoppable);
        thread.Start();
        auto* button = thread.Window()->findChild<QAbstractButton*>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), stoppable);
        thread.Stop();
    }
}

// The frame's close asks for the stop too, and the window stays up while
// the work goes on to its end.
TEST(TKXThread, ClosingTheWindowFromItsFrameIsAStopRequest) {
    TKXThread thread;
    thread.Start();
    EXPECT_FALSE(thread.Window()->close());
    EXPECT_TRUE(thread.Window()->isVisible());
    thread.SetProgress2(1);
    EXPECT_TRUE(thread.StopRequested());
    thread.Stop();
}

struct EscWatch : QObject {
    bool Seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        Seen |= event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        return false;
    }
};

// The window never takes the focus, so Esc, wherever it is typed, is the
// keyboard's way to "停止"; it is not handed on to the window behind.
TEST(TKXThread, EscTypedWhileBusyIsAStopRequest) {
    QWidget behind;
    auto* edit = new QLineEdit(&behind);
    behind.show();
    edit->setFocus();
    TKXThread thread;
    thread.Start();
    QTest::keyClick(edit, Qt::Key_Escape);
    thread.SetProgress2(1);
    EXPECT_TRUE(thread.StopRequested());
    EXPECT_TRUE(thread.Window()->isVisible());
    EscWatch watch;
    edit->installEventFilter(&watch);
    thread.Stop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(watch.Seen);
}

// With no window of the program's active, as at the start under its
// splash, nothing would hear Esc: the busy window takes the keyboard. (The
// offscreen platform activates a window that refuses the focus all the
// same; a window manager leaves it without the keyboard.)
TEST(TKXThread, WithNoWindowActiveEscTypedReachesTheBusyWindow) {
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    TKXThread thread;
    thread.Start();
    EXPECT_FALSE(thread.Window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(thread.Window()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    ASSERT_TRUE(QTest::qWaitForWindowActive(thread.Window(), 2000));
    QWidget* typedInto = QApplication::focusWidget();
    QTest::keyClick(typedInto ? typedInto : thread.Window(), Qt::Key_Escape);
    thread.SetProgress2(1);
    EXPECT_TRUE(thread.StopRequested());
    thread.Stop();
}

// The busy window leaves the keyboard with the window behind it. Keys typed
// while it is up, whether they reach the window behind or the busy window
// itself, are kept, and reach the window behind in the order typed once
// the work has returned to the event loop.
TEST(TKXThread, KeysTypedWhileBusyReachTheWindowBehindAfterIt) {
    QWidget behind;
    auto* edit = new QLineEdit(&behind);
    behind.show();
    QApplication::setActiveWindow(&behind);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));
    edit->setFocus();
    // Typed before the work began, queued behind the key that started it.
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, "a"));
    TKXThread thread;
    thread.Start();
    EXPECT_TRUE(thread.Window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(thread.Window()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QTest::keyClicks(thread.Window(), "bc");
    QTest::keyClick(edit, Qt::Key_D);
    EXPECT_EQ(edit->text(), "");
    thread.Stop();
    EXPECT_EQ(edit->text(), "") << "the caller's work goes on to its end first";
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), "abcd");
    QTest::keyClick(edit, Qt::Key_E);
    EXPECT_EQ(edit->text(), "abcde");
}

// Turns of the event loop enough for any key kept to have been handed on.
constexpr int kTurns = 200;

void TurnUntil(const std::function<bool()>& done) {
    for (int turn = 0; turn < kTurns && !done(); ++turn)
        QCoreApplication::processEvents();
}

// F5 in the box opens an entry window and runs it modally, as the records
// list does; Enter in the entry window's box closes it. Once the window is
// up and enough turns of its loop have gone for any key kept to have been
// handed on, she types what the test gives; a window nothing answered gives
// up after that.
class EntryOpener : public QObject {
public:
    EntryOpener(QWidget* box, QString typedOnceUp) : typedOnceUp_(std::move(typedOnceUp)) {
        box->installEventFilter(this);
    }
    QString Entered;
    // What the box held as she began to type, and after her first key.
    QString Shown;
    QString AfterFirstKey;
    bool Opened = false;
    bool Closed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F5)
            return false;
        Opened = true;
        QDialog entry(static_cast<QWidget*>(watched)->window());
        auto* box = new QLineEdit(&entry);
        QObject::connect(box, &QLineEdit::returnPressed, &entry, &QDialog::accept);
        QTimer turns;
        int turn = 0;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            if (++turn < kTurns)
                return;
            turns.stop();
            Shown = box->text();
            for (const QChar typed : typedOnceUp_) {
                QTest::keyClicks(box, typed);
                if (AfterFirstKey.isNull())
                    AfterFirstKey = box->text();
            }
            if (entry.isVisible())
                entry.reject();
        });
        turns.start(0);
        entry.exec();
        Entered = box->text();
        Closed = true;
        return true;
    }

private:
    QString typedOnceUp_;
};

class KeptKeysTest : public ::testing::Test {
protected:
    KeptKeysTest() : edit(new QLineEdit(&behind)) {
        behind.show();
        QApplication::setActiveWindow(&behind);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&behind));
        edit->setFocus();
    }

    QWidget behind;
    QLineEdit* edit;
    TKXThread thread;
};

// A kept key that opens a window drops the keys kept behind it, Enter and
// those after it too: the window waits for keys typed once it is up, and the
// first of them works at once.
TEST_F(KeptKeysTest, AWindowAKeptKeyOpensTakesOnlyKeysTypedOnceItIsUp) {
    EntryOpener opener(edit, "5\r");
    thread.Start();
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClicks(edit, "77");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_8);
    EXPECT_FALSE(opener.Opened);
    thread.Stop();
    TurnUntil([&] { return opener.Closed; });
    EXPECT_TRUE(opener.Opened);
    EXPECT_EQ(opener.Shown, "");
    EXPECT_EQ(opener.AfterFirstKey, "5");
    EXPECT_EQ(opener.Entered, "5");
    TurnUntil([] { return false; });
    EXPECT_EQ(edit->text(), "");
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_EQ(edit->text(), "9");
}

// F7 in the box asks a question, Yes the default, as the lists ask before
// they delete. The answer is given from the question's own event loop, after
// enough turns of it for any key kept to have been handed on.
class QuestionAsker : public QObject {
public:
    QuestionAsker(QWidget* box, std::function<void(QMessageBox&)> answer)
        : answer_(std::move(answer)) {
        box->installEventFilter(this);
    }
    QString Answer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F7)
            return false;
        QMessageBox question(QMessageBox::Question, "提示信息", "请确认是否删除 ?",
                             QMessageBox::Yes | QMessageBox::No,
                             static_cast<QWidget*>(watched)->window());
        question.setDefaultButton(QMessageBox::Yes);
        QTimer::singleShot(0, &question, [&] {
            for (int turn = 0; turn < kTurns && question.isVisible(); ++turn)
                QCoreApplication::processEvents();
            if (question.isVisible())
                answer_(question);
        });
        Answer = question.exec() == QMessageBox::Yes ? "是" : "否";
        return true;
    }

private:
    std::function<void(QMessageBox&)> answer_;
};

// A question that a kept key opens is answered by no key kept: it waits for
// a key typed after it showed, and the keys kept behind the one that opened
// it are dropped, as the screen they were typed for is gone.
TEST_F(KeptKeysTest, AQuestionAKeptKeyOpensWaitsForAKeyTypedAfterIt) {
    for (const Qt::Key typedAfter : {Qt::Key_Return, Qt::Key_Escape}) {
        edit->clear();
        bool upAfterTheKeptKeys = false;
        QuestionAsker asker(edit, [&](QMessageBox& question) {
            upAfterTheKeptKeys = true;
            QTest::keyClick(&question, typedAfter);
            if (question.isVisible())
                question.done(QMessageBox::Cancel);
        });
        thread.Start();
        QTest::keyClick(edit, Qt::Key_F7);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "x");
        thread.Stop();
        TurnUntil([&] { return !asker.Answer.isEmpty(); });
        EXPECT_TRUE(upAfterTheKeptKeys);
        EXPECT_EQ(asker.Answer, typedAfter == Qt::Key_Return ? "是" : "否");
        TurnUntil([] { return false; });
        EXPECT_EQ(edit->text(), "") << "the keys behind the question are dropped";
        QTest::keyClick(edit, Qt::Key_Y);
        EXPECT_EQ(edit->text(), "y");
    }
}

// Where the busy window took the activation along and nothing is active
// when the work ends, a kept key waits for the window behind to be active
// again, so that its shortcut takes it; keys typed meanwhile go behind it.
TEST_F(KeptKeysTest, AKeptShortcutKeyReachesTheShortcutOnceItsWindowIsActive) {
    QStringList seen;
    QShortcut close(QKeySequence(Qt::Key_F12), &behind);
    QObject::connect(&close, &QShortcut::activated, [&] { seen << "F12:" + edit->text(); });
    thread.Start();
    QTest::keyClick(edit, Qt::Key_A);
    QApplication::setActiveWindow(thread.Window());
    QTest::keyClick(edit, Qt::Key_F12);
    thread.Stop();
    TurnUntil([&] { return !seen.isEmpty(); });
    EXPECT_EQ(seen, QStringList({"F12:a"}));
    EXPECT_TRUE(behind.isActiveWindow());
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), "ab");
}

// Keys typed once the work is over, while kept keys still wait, come
// behind them: a shortcut's key too, which the shortcut would otherwise take
// ahead of the keys typed before it; each comes once.
TEST_F(KeptKeysTest, KeysTypedAfterTheWorkComeBehindTheKeptKeys) {
    QStringList seen;
    QShortcut close(QKeySequence(Qt::Key_F12), &behind);
    QObject::connect(&close, &QShortcut::activated, [&] { seen << "F12:" + edit->text(); });
    thread.Start();
    QTest::keyClicks(edit, "ab");
    // Active as the work ends, so that the shortcut could take a key typed
    // at once.
    QApplication::setActiveWindow(&behind);
    thread.Stop();
    ASSERT_EQ(QApplication::activeWindow(), &behind);
    QTest::keyClick(edit, Qt::Key_F12);
    QTest::keyClicks(edit, "c");
    EXPECT_TRUE(seen.isEmpty());
    TurnUntil([&] { return edit->text().size() >= 3 && !seen.isEmpty(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringList({"F12:ab"}));
    EXPECT_EQ(edit->text(), "abc");
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(seen, QStringList({"F12:ab", "F12:abc"})) << "the shortcut takes a key as ever";
}

// The window system gives a window the busy window blocks no key press,
// only the shortcut check that comes before it: the keys are kept from
// there, no shortcut runs in the work's midst, and each comes once after.
TEST_F(KeptKeysTest, KeysOfferedOnlyForTheShortcutCheckAreKept) {
    int closes = 0;
    QShortcut close(QKeySequence(Qt::Key_F12), &behind);
    QObject::connect(&close, &QShortcut::activated, [&] { ++closes; });
    thread.Start();
    for (const auto& [key, text] : {std::pair{Qt::Key_7, "7"}, std::pair{Qt::Key_F12, ""}}) {
        QKeyEvent check(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edit, &check);
    }
    EXPECT_EQ(closes, 0);
    thread.Stop();
    TurnUntil([&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(edit->text(), "7");
}

TEST(TKXThread, PictureMovesWhileADatabaseStatementHoldsTheThread) {
    test::OpenDataFolder data;
    int otherHookCalls = 0;
    db::SetProgressHook([&] { ++otherHookCalls; });
    {
        TKXThread thread;
        thread.Start();
        thread.WaitUntilOnScreen();
        auto* picture = thread.Window()->findChild<QWidget*>("Animate1");
        ASSERT_NE(picture, nullptr);
        PaintCounter paints(picture);
        // Statements hold the thread, no event is handled, until the next
        // frame is due and painted through their hook.
        QElapsedTimer holding;
        holding.start();
        while (paints.Count == 0 && !holding.hasExpired(30000))
            ASSERT_EQ(GetSqlFirstFloat(kDatabaseName,
                                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                       "FROM N WHERE I < 100000) SELECT COUNT(*) FROM N"),
                      100000);
        EXPECT_GT(paints.Count, 0);
        EXPECT_EQ(otherHookCalls, 0);
        // Left open: the component's end gives the statements back their hook.
    }
    GetSqlFirstFloat(kDatabaseName, "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                    "FROM N WHERE I < 100000) SELECT COUNT(*) FROM N");
    EXPECT_GT(otherHookCalls, 0);
    db::SetProgressHook({});
}

// Start handles events before its window is up: work done inside them may
// start the same component again or stop it. Either leaves one window or
// none, and the outer Start goes on with what is left instead of a window
// gone.
TEST(TKXThread, StartOrStopInsideStartLeavesOneWindowOrNone) {
    const struct {
        const char* name;
        bool stopInside;
        bool shownAfter;
    } cases[] = {{"started again", false, true}, {"started again and stopped", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKXThread thread;
        TThreadForm* inner = nullptr;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                thread.Start();
                inner = thread.Window();
                if (c.stopInside)
                    thread.Stop();
            },
            Qt::QueuedConnection);
        thread.Start();
        EXPECT_EQ(thread.Window() != nullptr, c.shownAfter);
        EXPECT_EQ(thread.Active, c.shownAfter);
        if (c.shownAfter) {
            EXPECT_EQ(thread.Window(), inner);
            EXPECT_TRUE(thread.Window()->isVisible());
        }
        thread.Stop();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Work started inside another's wait may outlive it, or its component may
// go first with the window that owns it: whatever the order the windows
// close in, the statements never paint a window gone, and get their own
// hook back once the last has closed.
TEST(TKXThread, StatementsGetTheirHookBackWhateverOrderTheWindowsCloseIn) {
    int otherHookCalls = 0;
    db::SetProgressHook([&] { ++otherHookCalls; });
    const auto restore = qScopeGuard([] { db::SetProgressHook({}); });
    auto first = std::make_unique<TKXThread>();
    TKXThread second;
    first->Start();
    second.Start();
    db::CallProgressHook();
    first.reset();
    db::CallProgressHook();
    EXPECT_EQ(otherHookCalls, 0);
    second.Stop();
    db::CallProgressHook();
    EXPECT_EQ(otherHookCalls, 1);
}

} // namespace
} // namespace kx
