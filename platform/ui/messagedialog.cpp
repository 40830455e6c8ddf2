#include "platform/ui/messagedialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace kx::ui {
namespace {

MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// A box as narrow as a short text leaves its caption no room beside the
// title bar's icon and buttons, and the window manager cuts it short
// ("提…息"): the box is kept wide enough for the caption.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
    constexpr int kTitleBarButtonsAndIcon = 140;
    auto* layout = qobject_cast<QGridLayout*>(box.layout());
    if (!layout)
        return;
    const int width = QFontMetrics(box.font()).horizontalAdvance(caption) + kTitleBarButtonsAndIcon;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                    layout->rowCount(), 0, 1, layout->columnCount());
}

bool ExecBox(const MessageRequest& request) {
    QMessageBox box(ToQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    request.owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    MakeRoomForCaption(box, request.caption);
    if (request.buttons == MessageButtons::Ok) {
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

MessageSink SetMessageSink(MessageSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

QString NormalizeLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pairWithNext = i + 1 < text.size() && ((c == u'\n' && text[i + 1] == u'\r') ||
                                                          (c == u'\r' && text[i + 1] == u'\n'));
        if (pairWithNext)
            ++i;
        result += (c == u'\r' || pairWithNext) ? QChar(u'\n') : c;
    }
    return result;
}

bool ShowMessageDialog(QWidget* owner, const QString& caption, const QString& text,
                       MessageIcon icon, MessageButtons buttons) {
    const MessageRequest request{owner, caption, NormalizeLineBreaks(text), icon, buttons};
    if (Sink())
        return Sink()(request);
    return ExecBox(request);
}

} // namespace kx::ui
