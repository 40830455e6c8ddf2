/*
 * Tests SelectDateText and the date picker form. PickWith runs the picker modally, records the
 * date it first shows and ends it with F3 to accept or F4 to cancel. SelectDateText's result is
 * then compared. The form tests check how the month and year step buttons keep the day valid, and
 * how activating the calendar accepts.
 */
#include "frame/dialogs/pickers/dateform.h"

#include "tests/frame/controlsfixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace kx {
namespace {

TDateForm* Picker(QWidget* dialog) {
    return qobject_cast<TDateForm*>(dialog);
}

// Opens the picker with text and default, reads what it shows, then ends
// it with the key.
QString PickWith(const QString& text, const QString& defaultDate, Qt::Key key, QDate* shown) {
    // The callback copies the shown pointer by value and writes through it, so the caller's date
    // is filled in before SelectDateText returns.
    test::OnNextModal([=](QWidget* dialog) {
        *shown = Picker(dialog)->Calendar->selectedDate();
        test::PressKey(dialog, key);
    });
    return SelectDateText(text, defaultDate);
}

TEST(SelectDateText, PresetsFromTheTextBeforeAnyTime) {
    QDate shown;
    EXPECT_EQ(PickWith("2007-03-05 12:30:00", "2000-01-01", Qt::Key_F3, &shown), "2007-03-05");
    EXPECT_EQ(shown, QDate(2007, 3, 5));
}

TEST(SelectDateText, EmptyTextTakesTheDefaultAndNoDateKeepsToday) {
    QDate shown;
    EXPECT_EQ(PickWith("", "2000-02-29", Qt::Key_F3, &shown), "2000-02-29");
    // Text that holds no date falls back to today; an empty text with a default that is no date
    // throws EConvertError.
    EXPECT_EQ(PickWith("明天", "2000-02-29", Qt::Key_F3, &shown),
              QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_THROW(SelectDateText("", "no date"), EConvertError);
}

TEST(SelectDateText, CancellingGivesNothing) {
    QDate shown;
    EXPECT_EQ(PickWith("2007-03-05", "", Qt::Key_F4, &shown), "");
}

TEST(DateForm, StepsKeepTheDayWithinTheMonth) {
    TDateForm form;
    form.Calendar->setSelectedDate(QDate(2000, 1, 31));
    form.show();
    QList<QToolButton*> steps = form.findChildren<QToolButton*>();
    // Step buttons are found by tooltip and clicked.
    auto step = [&](const QString& hint) {
        for (QToolButton* button : steps)
            if (button->toolTip() == hint)
                button->click();
    };
    // Each step clamps the day to the month's length. From 2000-01-31, next month gives
    // 2000-02-29, next year gives 2001-02-28, and the two steps back give 2000-01-28.
    step("下一月");
    EXPECT_EQ(form.Calendar->selectedDate(), QDate(2000, 2, 29));
    EXPECT_EQ(form.TitleLabel->text(), "2000-02-29");
    step("下一年");
    EXPECT_EQ(form.Calendar->selectedDate(), QDate(2001, 2, 28));
    step("上一月");
    step("上一年");
    EXPECT_EQ(form.Calendar->selectedDate(), QDate(2000, 1, 28));
    EXPECT_EQ(form.Calendar->firstDayOfWeek(), Qt::Sunday);
}

TEST(DateForm, DoubleClickOrEnterOnTheCalendarChooses) {
    TDateForm form;
    form.show();
    // Emitting activated stands for a double click or Enter on a day, and accepts the form.
    emit form.Calendar->activated(QDate(2001, 1, 1));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
} // namespace kx
