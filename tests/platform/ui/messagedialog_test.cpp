#include "platform/ui/messagedialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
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

// A key the window system queued while the program was busy, handed, as
// the window system hands it, to the window that has the keyboard when it
// is read: the box, once it is up.
class QueuedKey : public QObject {
public:
    explicit QueuedKey(Qt::Key key) : key_(key) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    bool Read = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        Read = true;
        QWidget* focused = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                             : QApplication::focusWidget();
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent typed(type, key_, Qt::NoModifier, "\r");
            QSpontaneKeyEvent::setSpontaneous(&typed);
            // Straight to the application, as Qt's test keys go: a sent
            // event would lose its origin.
            if (focused)
                QApplication::instance()->notify(focused, &typed);
        }
        return true;
    }

private:
    Qt::Key key_;
};

// Enter typed before the question showed, waiting to be read, never answers
// it: the question waits for a key or a click that comes after it is on
// the screen.
TEST(ShowMessageDialog, AKeyTypedBeforeTheBoxShowedAnswersNothing) {
    QueuedKey typedAhead(Qt::Key_Return);
    bool upAfterIt = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        upAfterIt = typedAhead.Read && box->isVisible();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("否(&N)"))
                button->click();
    });
    EXPECT_FALSE(ShowMessageDialog(nullptr, QStringLiteral("提示信息"), QStringLiteral("删除 ?"),
                                   MessageIcon::Question, MessageButtons::YesNo));
    EXPECT_TRUE(upAfterIt);
}

} // namespace
} // namespace kx::ui
