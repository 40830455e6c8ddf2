/*
 * Shows a modal date picker and hands back the chosen date as text. TDateForm hides the calendar's
 * own navigation bar and steps by year or month with four tool buttons that keep the shown page on
 * the selected date; TitleLabel follows the selection, and F3 and F4 press OK and Close.
 * SelectDateText presets the calendar from the given text or the default date, runs the dialog and
 * formats the choice, giving an empty string on cancel.
 */
#include "frame/dialogs/pickers/dateform.h"

#include "core/messages.h"
#include "platform/sys/dateformat.h"
#include "platform/ui/application.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/programlanguage.h"
#include "platform/ui/selectionfocus.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace kx {
namespace {

QToolButton* StepButton(QWidget* parent, const QString& text, const QString& hint, int left) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setGeometry(left, 6, 23, 22);
    // Reached by Tab and pressed by Space; a click leaves the focus in the
    // calendar.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TDateForm::TDateForm(QWidget* parent)
    : QDialog(parent), Calendar(new QCalendarWidget(this)), TitleLabel(new QLabel(this)),
      SureButton(new QPushButton(QStringLiteral("确定[F3]"), this)),
      CloseButton(new QPushButton(QStringLiteral("关闭[F4]"), this)) {
    setWindowTitle(QStringLiteral("日期选择窗口"));
    setFixedSize(315, 197);
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    TitleLabel->setAlignment(Qt::AlignCenter);
    TitleLabel->setGeometry(89, 8, 136, 18);

    QToolButton* yearBack = StepButton(this, QStringLiteral("«"), QStringLiteral("上一年"), 8);
    QToolButton* yearOn = StepButton(this, QStringLiteral("»"), QStringLiteral("下一年"), 33);
    QToolButton* monthBack = StepButton(this, QStringLiteral("‹"), QStringLiteral("上一月"), 259);
    QToolButton* monthOn = StepButton(this, QStringLiteral("›"), QStringLiteral("下一月"), 284);
    connect(yearBack, &QToolButton::clicked, this, [this] { StepYears(-1); });
    connect(yearOn, &QToolButton::clicked, this, [this] { StepYears(1); });
    connect(monthBack, &QToolButton::clicked, this, [this] { StepMonths(-1); });
    connect(monthOn, &QToolButton::clicked, this, [this] { StepMonths(1); });

    Calendar->setGeometry(9, 32, 297, 128);
    Calendar->setLocale(ui::ProgramLocale());
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setNavigationBarVisible(false);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QPalette white = Calendar->palette();
    white.setColor(QPalette::Base, Qt::white);
    Calendar->setPalette(white);
    // The day grid is the calendar's inner item view, found as a child; if none is found the grid
    // is left as it is.
    if (auto* days = Calendar->findChild<QAbstractItemView*>())
        ui::ShowFocusBySelection(days);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateForm::ShowDate);
    // activated comes from Enter or a double-click on a day, so either acts as OK.
    connect(Calendar, &QCalendarWidget::activated, SureButton, &QPushButton::click);

    SureButton->setGeometry(72, 166, 81, 25);
    SureButton->setDefault(true);
    CloseButton->setGeometry(162, 166, 81, 25);
    connect(SureButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Tab reads the window from the top: the four steps, the calendar, the
    // two buttons.
    ui::SetTabChain({yearBack, yearOn, monthBack, monthOn, Calendar, SureButton, CloseButton});
    // The handler returns true only for F3 and F4, marking them handled; every other key goes on
    // as usual.
    new ui::KeyPreview(this, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_F3)
            SureButton->click();
        else if (event->key() == Qt::Key_F4)
            CloseButton->click();
        else
            return false;
        return true;
    });
}

void TDateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The title is set again here because a preset equal to the calendar's current selection sends
    // no selectionChanged.
    ShowDate();
    Calendar->setFocus();
}

void TDateForm::ShowDate() {
    TitleLabel->setText(
        sys::FormatDateTime(QStringLiteral("yyyy-mm-dd"), Calendar->selectedDate()));
}

void TDateForm::StepMonths(int months) {
    // QDate::addMonths keeps the day where it can and otherwise takes the month's last day, so day
    // 31 stepped into a 30-day month becomes day 30; the page is then turned, the hidden
    // navigation bar giving no other way.
    Calendar->setSelectedDate(Calendar->selectedDate().addMonths(months));
    Calendar->setCurrentPage(Calendar->selectedDate().year(), Calendar->selectedDate().month());
}

void TDateForm::StepYears(int years) {
    // As with months, a day that does not exist in the target year falls back, so February 29
    // becomes February 28.
    Calendar->setSelectedDate(Calendar->selectedDate().addYears(years));
    Calendar->setCurrentPage(Calendar->selectedDate().year(), Calendar->selectedDate().month());
}

QString SelectDateText(const QString& text, const QString& defaultDate) {
    TDateForm form;
    QString preset = text;
    // A colon marks a time part, and everything from two characters before it is dropped: a
    // ten-character date, a blank and hh:nn has its colon at index 13, so left(11) keeps the date
    // and blank, and trimming drops the blank; the max keeps a colon at index 0 or 1 from giving a
    // negative length.
    if (const qsizetype colon = preset.indexOf(u':'); colon >= 0)
        preset = preset.left(std::max<qsizetype>(colon - 2, 0)).trimmed();
    QDate date;
    if (preset.isEmpty())
        form.Calendar->setSelectedDate(sys::StrToDate(defaultDate));
    else if (sys::TryStrToDate(preset, date))
        form.Calendar->setSelectedDate(date);
    form.Calendar->setCurrentPage(form.Calendar->selectedDate().year(),
                                  form.Calendar->selectedDate().month());
    ForceForegroundFocus(&form);
    if (ui::ExecModal(form) != QDialog::Accepted)
        return QString();
    return sys::FormatDateTime(QStringLiteral("YYYY/MM/DD"), form.Calendar->selectedDate());
}

} // namespace kx

#include "moc_dateform.cpp"
