// The list windows on a laptop's 1366 x 768 screen, opened from the main
// window with nothing stored: their amount and balance columns end inside
// the visible grid, in financial and in plain format, the records list
// shows its record numbers whole, the ledger views cut no column at the
// grid's edge, and each window lies inside the screen below the main
// window's menu.

#include "cashbook/base/amountcolumns.h"
#include "cashbook/ledgers/intooutmoneyaccountform.h"
#include "cashbook/ledgers/selectshowintooutmoneyaccountform.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "cashbook/registerwindows.h"
#include "cashbook/statistics/moneyintooutqueryform.h"
#include "cashbook/statistics/selectshowintooutmoneydetailform.h"
#include "core/appstate.h"
#include "frame/app/mainform.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findwindow.h"
#include "frame/forms/kxmain.h"
#include "frame/forms/windowregistry.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/ui/programfont.h"
#include "tests/cashbook/cashbookrecords.h"
#include "tests/support/closewindow.h"
#include "tests/support/modal.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace kx::cashbook {
namespace {

using test::OnNextModal;

void AllData(QWidget* dialog) {
    auto* find = qobject_cast<TFindWindow*>(dialog);
    ASSERT_NE(find, nullptr);
    find->AllDataButton->click();
}

// What a grid shows of the amounts: the right edge of the last one and the
// grid's visible width.
struct TAmountView {
    int Right = 0;
    int Visible = 0;
};

TAmountView ViewOf(const TKXNDBGrid& grid) {
    return {AmountColumnsRight(grid), grid.ClientWidth()};
}

void ExpectWhole(const TAmountView& view, const char* list) {
    EXPECT_GT(view.Right, 0) << list << ": no amount column shows";
    EXPECT_LE(view.Right, view.Visible) << list << ": amounts cut at the grid's edge";
}

class AmountColumnsTest : public ::testing::TestWithParam<bool>, protected test::CashBookRecords {
protected:
    AmountColumnsTest() {
        Messages.answer = true;
        RegisterWindows();
        for (int program : {1, 2, 3})
            Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, "
                                "ADD_RIGHT, EDIT_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT) "
                                "VALUES ('U01', 1, %1, '是', '是', '是', '是', '是')")
                     .arg(program));
        AddVerified("202609000001", "001001", "001", "2008-09-02", "1234567.89", "0");
        AddVerified("202609000002", "002", "001", "2008-09-03", "0", "7654321.01");
        main_ = std::make_unique<TMainForm>();
        // Shown, so that windows keep clear of its menu; without the backup
        // question of a first showing.
        AppFirstRunDone = true;
        main_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        AppFinancialFormat = GetParam();
    }
    ~AmountColumnsTest() override {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& name : {TMoneyIntoOutForm::kFormName, TMoneyIntoOutQueryForm::kFormName,
                                    TIntoOutMoneyAccountForm::kFormName})
            TWindowRegistry::Unregister(name);
        test::ResetProgramState();
    }

    template <class Form> Form* Open(const char* command, const QString& formName) {
        OnNextModal(AllData);
        main_->MenuItem(command)->trigger();
        QCoreApplication::sendPostedEvents();
        auto* window = qobject_cast<Form*>(FindWorkingWindow(formName));
        if (window)
            ExpectOnScreen(window);
        return window;
    }

    // Inside the laptop's screen and clear of the main window's menu.
    void ExpectOnScreen(const QWidget* window) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QWidget* menu = main_->menuBar();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->objectName().toStdString();
        EXPECT_GE(window->frameGeometry().top(), menu->mapToGlobal(QPoint(0, menu->height())).y())
            << window->objectName().toStdString();
    }

    std::unique_ptr<TMainForm> main_;
};

TEST_P(AmountColumnsTest, RecordsListShowsItsAmountsWhole) {
    auto* window = Open<TMoneyIntoOutForm>("N13", TMoneyIntoOutForm::kFormName);
    ASSERT_NE(window, nullptr);
    ExpectWhole(ViewOf(*window->DBGrid1), "records list");
    test::CloseAndFree(window);
}

// The font the program gives every window at start: "宋体" 9 points, drawn
// in the installed Chinese font.
class ProgramFont {
public:
    ProgramFont() : old_(QApplication::font()) {
        ui::MapProgramFonts();
        QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    }
    ~ProgramFont() { QApplication::setFont(old_); }
    ProgramFont(const ProgramFont&) = delete;
    ProgramFont& operator=(const ProgramFont&) = delete;

private:
    QFont old_;
};

// The screen's 96 dpi and the program's font fix the metrics, so the grid
// draws a record number as it does on a cashier's laptop: two pixels in
// from the cell's left edge, and cut at its right edge.
TEST_P(AmountColumnsTest, RecordsListShowsTwelveDigitRecordNumbersWhole) {
    const ProgramFont programFont;
    AddVerified("202612000010", "002", "001", "2008-09-04", "0", "10");
    auto* window = Open<TMoneyIntoOutForm>("N13", TMoneyIntoOutForm::kFormName);
    ASSERT_NE(window, nullptr);
    const TKXNDBGrid& grid = *window->DBGrid1;
    int width = 0;
    QFont font;
    for (int raw = 0; raw < grid.ColCount(); ++raw) {
        const int dataCol = grid.RawToDataColumn(raw);
        if (dataCol < 0 || dataCol >= grid.VisibleColumns()->Count())
            continue;
        const TColumnX* column = grid.VisibleColumns()->GetColumn(dataCol);
        if (column->FieldName() == QLatin1String("MONEY_ID")) {
            width = grid.GetColWidths(raw);
            font = column->Font();
        }
    }
    ASSERT_GT(width, 0) << "no record number column";
    ASSERT_EQ(QFontInfo(font).family(), QFontInfo(QFont(ui::ChineseFontFamily())).family());
    const int textWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("202612000010"));
    EXPECT_LE(2 + textWidth + 2, width)
        << "a " << textWidth << " px number in a " << width << " px column";
    test::CloseAndFree(window);
}

TEST_P(AmountColumnsTest, StatisticsAndItsDrillDownShowTheirAmountsWhole) {
    auto* window = Open<TMoneyIntoOutQueryForm>("N102", TMoneyIntoOutQueryForm::kFormName);
    ASSERT_NE(window, nullptr);
    ExpectWhole(ViewOf(*window->DBGrid1), "statistics");
    window->Query->First();
    TAmountView drillDown;
    OnNextModal([&](QWidget* dialog) {
        auto* detail = qobject_cast<TSelectShowIntoOutMoneyDetailForm*>(dialog);
        ASSERT_NE(detail, nullptr);
        drillDown = ViewOf(*detail->DBGrid);
        ExpectOnScreen(detail);
        detail->button_close->click();
    });
    window->SpeedButton4->click();
    ExpectWhole(drillDown, "statistics drill-down");
    test::CloseAndFree(window);
}

TEST_P(AmountColumnsTest, LedgerViewsAndTheirDrillDownsShowTheirAmountsWhole) {
    auto* window = Open<TIntoOutMoneyAccountForm>("N17", TIntoOutMoneyAccountForm::kFormName);
    ASSERT_NE(window, nullptr);
    for (QRadioButton* view : {window->RadioButton3, window->RadioButton4}) {
        view->click();
        const bool day = view == window->RadioButton3;
        ExpectWhole(ViewOf(*(day ? window->DBGrid1 : window->DBGrid2)),
                    day ? "day ledger" : "month ledger");
        TAmountView drillDown;
        OnNextModal([&](QWidget* dialog) {
            auto* records = qobject_cast<TSelectShowIntoOutMoneyAccountForm*>(dialog);
            ASSERT_NE(records, nullptr);
            drillDown = ViewOf(*records->DBGrid);
            ExpectOnScreen(records);
            records->button_close->click();
        });
        window->SpeedButton1->click();
        ExpectWhole(drillDown, day ? "day ledger drill-down" : "month ledger drill-down");
    }
    test::CloseAndFree(window);
}

// Each column of a grid as it lies with the first column in view: its
// field, left edge and width.
struct TColumnPlace {
    QString Field;
    QString Title;
    int Left = 0;
    int Width = 0;
};

QList<TColumnPlace> PlacesOf(const TKXNDBGrid& grid) {
    QList<TColumnPlace> places;
    int edge = 0;
    for (int raw = 0; raw < grid.ColCount(); ++raw) {
        const int dataCol = grid.RawToDataColumn(raw);
        if (dataCol >= 0 && dataCol < grid.VisibleColumns()->Count()) {
            const TColumnX* column = grid.VisibleColumns()->GetColumn(dataCol);
            places.append(
                {column->FieldName(), column->Title()->Caption(), edge, grid.GetColWidths(raw)});
        }
        edge += grid.GetColWidths(raw) + grid.GridLineWidth();
    }
    return places;
}

// Both ledger views on a fresh data folder: no column runs past the grid's
// visible edge, the notes column ends inside it whole with its title, and
// every title fits its column; a width the user stored still wins.
TEST_P(AmountColumnsTest, LedgerViewsCutNoColumnAtTheEdgeAndStoredWidthsWin) {
    const ProgramFont programFont;
    auto* window = Open<TIntoOutMoneyAccountForm>("N17", TIntoOutMoneyAccountForm::kFormName);
    ASSERT_NE(window, nullptr);
    for (QRadioButton* view : {window->RadioButton4, window->RadioButton3}) {
        view->click();
        const TKXNDBGrid& grid = view == window->RadioButton3 ? *window->DBGrid1 : *window->DBGrid2;
        const std::string name = view->text().toStdString();
        const int visible = grid.ClientWidth();
        bool noteShown = false;
        for (const TColumnPlace& place : PlacesOf(grid)) {
            const int right = place.Left + place.Width;
            EXPECT_TRUE(right <= visible || place.Left >= visible)
                << name << ": " << place.Field.toStdString() << " from " << place.Left << " to "
                << right << " in " << visible;
            const QFontMetrics metrics(grid.VisibleColumns()->GetColumn(0)->Title()->Font());
            EXPECT_LE(metrics.horizontalAdvance(place.Title) + 4, place.Width)
                << name << ": title of " << place.Field.toStdString();
            if (place.Field == u"NOTE")
                noteShown = right <= visible;
        }
        EXPECT_TRUE(noteShown) << name;
        ExpectWhole(ViewOf(grid), name.c_str());
    }
    test::CloseAndFree(window);

    Exec("INSERT INTO SYS_INTO_OUT_ACCOUNT_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME, "
         "FIELD_WIDTH, FIELD_ORDER) VALUES ('U01', 'IntoOutMoneyAccountForm2', 'DBGrid2', "
         "'NOTE', 400, 9)");
    window = Open<TIntoOutMoneyAccountForm>("N17", TIntoOutMoneyAccountForm::kFormName);
    ASSERT_NE(window, nullptr);
    window->RadioButton4->click();
    for (const TColumnPlace& place : PlacesOf(*window->DBGrid2)) {
        if (place.Field == u"NOTE")
            EXPECT_NEAR(place.Width, 400, 4) << "stored in pixels, laid out in characters";
    }
    test::CloseAndFree(window);
}

INSTANTIATE_TEST_SUITE_P(Formats, AmountColumnsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Financial" : "Plain"; });

} // namespace
} // namespace kx::cashbook
