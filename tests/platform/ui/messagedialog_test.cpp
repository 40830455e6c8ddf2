#include "platform/ui/messagedialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx::ui {
namespace {

TEST(NormalizeLineBreaks, EachBreakKindBecomesOneLineFeed) {
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("a\n\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("a\n\r\n\rb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("end\r"), QStringLiteral("end\n")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeLineBreaks(c.text), c.expected) << c.text.toStdString();
}

TEST(ShowMessageDialog, SinkReceivesNormalisedRequest) {
    MessageRequest seen;
    MessageSink old = SetMessageSink([&](const MessageRequest& request) {
        seen = request;
        return true;
    });
    EXPECT_TRUE(ShowMessageDialog(nullptr, QStringLiteral("提示信息"), QStringLiteral("x\n\ry"),
                                  MessageIcon::Question, MessageButtons::YesNo));
    SetMessageSink(old);
    EXPECT_EQ(seen.caption, QStringLiteral("提示信息"));
    EXPECT_EQ(seen.text, QStringLiteral("x\ny"));
    EXPECT_EQ(seen.icon, MessageIcon::Question);
    EXPECT_EQ(seen.buttons, MessageButtons::YesNo);
}

// The real box: answered by clicking its buttons from a timer while it runs.
bool AnswerRealBox(const QString& buttonText, MessageButtons buttons, QString* shownText,
                   bool* onTop) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *shownText = box->text();
        *onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == buttonText)
                button->click();
    });
    return ShowMessageDialog(nullptr, QStringLiteral("提示信息"), QStringLiteral("a\rb"),
                             MessageIcon::Question, buttons);
}

TEST(ShowMessageDialog, RealBoxStaysOnTopAndAnswersYesOrNo) {
    QString text;
    bool onTop = false;
    EXPECT_TRUE(AnswerRealBox(QStringLiteral("是(&Y)"), MessageButtons::YesNo, &text, &onTop));
    EXPECT_EQ(text, QStringLiteral("a\nb"));
    EXPECT_TRUE(onTop);
    EXPECT_FALSE(AnswerRealBox(QStringLiteral("否(&N)"), MessageButtons::YesNo, &text, &onTop));
    EXPECT_FALSE(AnswerRealBox(QStringLiteral("确定"), MessageButtons::Ok, &text, &onTop));
}

// A key or a click the window system queued while the program was busy,
// handed, as the window system hands it, to what is under it when it is
// read: once the box is up, Enter to the box and the click to its 是.
class QueuedInput : public QObject {
public:
    explicit QueuedInput(bool click) : click_(click) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    bool Read = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        Read = true;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && click_)
            Click(box->buttons().constFirst());
        else if (box)
            Press(box);
        return true;
    }

private:
    // Straight to the application, as Qt's test input goes: a sent event
    // would lose its origin.
    static void Give(QWidget* widget, QEvent& given) {
        QSpontaneKeyEvent::setSpontaneous(&given);
        QApplication::instance()->notify(widget, &given);
    }
    static void Press(QWidget* box) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent typed(type, Qt::Key_Return, Qt::NoModifier, "\r");
            Give(box, typed);
        }
    }
    static void Click(QAbstractButton* button) {
        const QPointF at = button->rect().center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent clicked(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier);
            Give(button, clicked);
        }
    }
    bool click_;
};

// Enter typed, or 是 clicked, before the question showed, waiting to be
// read, never answers it: the question waits for a key or a click that
// comes after it is on the screen.
TEST(ShowMessageDialog, InputGivenBeforeTheBoxShowedAnswersNothing) {
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click on 是" : "Enter");
        QueuedInput givenAhead(click);
        bool upAfterIt = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            upAfterIt = givenAhead.Read && box->isVisible();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("否(&N)"))
                    button->click();
        });
        EXPECT_FALSE(ShowMessageDialog(nullptr, QStringLiteral("提示信息"),
                                       QStringLiteral("删除 ?"), MessageIcon::Question,
                                       MessageButtons::YesNo));
        EXPECT_TRUE(upAfterIt);
    }
}

} // namespace
} // namespace kx::ui
