// A column's width between its least and greatest, and what the columns
// announce to the parts above them.

#include "grid/dbgrid/columns/columnx.h"

#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "tests/grid/dbgrid/stategridfixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace kx {
namespace {

TEST(ColumnX, ClampColumnWidth) {
    struct Case {
        int width, min, max, expected;
    };
    // A bound of 0 means no bound on that side. Width 100 with max 80 gives 80, width 20 with min
    // 30 gives 30, and with both bounds 0 even -1 passes through.
    for (const Case& c : {Case{100, 0, 80, 80}, Case{20, 30, 0, 30}, Case{50, 0, 0, 50},
                          Case{100, 30, 80, 80}, Case{10, 30, 80, 30}, Case{-1, 0, 0, -1}})
        EXPECT_EQ(ClampColumnWidth(c.width, c.min, c.max), c.expected)
            << c.width << " " << c.min << " " << c.max;
}

// The grid as its columns read it: a data link that no source feeds, the
// grid's column defaults and a sum list.
class FakeColumnsHost : public TDBGridColumnsHost {
public:
    // The data link and the sum list are mutable members, so these const accessors can hand out
    // non-const pointers to them.
    TGridDataLinkX* DataLink() const override { return &dataLink_; }
    TDBGridXColumnDefValuesX* ColumnDefValues() const override { return defValues; }
    TDBGridXSumList* SumList() const override { return &sumList_; }
    TColumnGridDefaults Defaults() const override { return defaults; }
    // Every font measures 7 pixels per character here, so any width derived from characters is
    // fixed.
    double CharacterWidth(const QFont&) const override { return 7; }
    bool CanModifyRecord() const override { return true; }
    bool EditorShown() const override { return false; }
    QString EditorText() const override { return {}; }
    bool HasDatasetCursor() const override { return false; }

    TDBGridXColumnDefValuesX* defValues = nullptr;
    TColumnGridDefaults defaults;

private:
    test::IdleDataLinkHost dataLinkHost_;
    // The idle host is declared before the link, so it already exists when the link is constructed
    // with it.
    mutable TGridDataLinkX dataLink_{dataLinkHost_};
    mutable TDBGridXSumList sumList_;
};

// A grid's columns over a fake host, with every signal written down.
class ColumnsAnnounce : public ::testing::Test {
protected:
    // The factory lambda makes each added column and returns it as a unique_ptr, so the collection
    // takes ownership. The default values are built on the columns and then given to the host,
    // where the columns read them.
    ColumnsAnnounce()
        : columns_(&host_, nullptr,
                   [](TDBGridColumnsX* owner) { return std::make_unique<TDBGridColumnX>(owner); }),
          defValues_(&columns_) {
        host_.defValues = &defValues_;
        // Both columns are added before any signal is connected, so their creation is not heard.
        first_ = columns_.Add();
        second_ = columns_.Add();
        QObject::connect(&columns_, &TDBGridColumnsX::UpdateStarted, [this] { Hear("update"); });
        QObject::connect(&columns_, &TDBGridColumnsX::UpdateFinished, [this] { Hear("done"); });
        // A null column means the change touched every column.
        QObject::connect(&columns_, &TDBGridColumnsX::ColumnChanged, [this](TColumnX* column) {
            Hear(column == nullptr  ? "changed all"
                 : column == first_ ? "changed first"
                                    : "changed");
        });
        QObject::connect(&columns_, &TDBGridColumnsX::ColumnMoving, [this](int from, int to) {
            Hear(QStringLiteral("moving %1>%2").arg(from).arg(to));
        });
        QObject::connect(&columns_, &TDBGridColumnsX::LayoutNeeded, [this] { Hear("layout"); });
        QObject::connect(&columns_, &TDBGridColumnsX::RepaintNeeded, [this] { Hear("repaint"); });
        QObject::connect(&columns_, &TDBGridColumnsX::FootersChanged, [this] { Hear("footers"); });
        QObject::connect(&columns_, &TDBGridColumnsX::FilterChanged, [this] { Hear("filter"); });
        QObject::connect(&columns_, &TDBGridColumnsX::FitWidthRequested, [this](TColumnX* column) {
            Hear(column == first_ ? "fit first" : "fit");
        });
    }

    void Hear(const QString& what) { heard_.append(what); }

    // Heard first, so that it outlives the columns' last announcements.
    QStringList heard_;
    // The host is declared before the columns, which hold its address, so it is built before them
    // and destroyed after them.
    FakeColumnsHost host_;
    TDBGridColumnsX columns_;
    // Declared after the columns because its constructor takes them; it is destroyed before them.
    TDBGridXColumnDefValuesX defValues_;
    TColumnX* first_ = nullptr;
    TColumnX* second_ = nullptr;
};

TEST_F(ColumnsAnnounce, EachChangeGoesOutAsTheSignalOfItsKind) {
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList heard;
    };
    // Adding a column through the collection is heard only as "update" then "done". A moved column
    // announces the move, then a change to every column. A title's picture needs a layout, while a
    // key list or a default colour needs only a repaint.
    const Case cases[] = {
        {"a column added", [this] { columns_.Add(); }, {"update", "done"}},
        {"a column's width", [this] { first_->SetWidth(90); }, {"changed first"}},
        {"a column moved by its index",
         [this] { second_->SetIndex(0); },
         {"moving 1>0", "changed all"}},
        {"a title's picture", [this] { first_->Title()->SetImageIndex(2); }, {"layout"}},
        {"a key list", [this] { first_->SetKeyList({"1"}); }, {"repaint"}},
        {"the default title colour",
         [this] { defValues_.Title().SetColor(ui::clRed); },
         {"repaint"}},
        {"a footer row added", [this] { first_->Footers()->Add(); }, {"footers"}},
        {"a filter typed", [this] { first_->STFilter()->ChangeExpressionText("x"); }, {"filter"}},
        {"a width fitted", [this] { first_->OptimizeWidth(); }, {"fit first"}},
    };
    for (const Case& c : cases) {
        // The list is cleared so each case compares only its own signals. The cases share the same
        // columns and run in order, so later cases see earlier changes, such as the added third
        // column.
        heard_.clear();
        c.change();
        EXPECT_EQ(heard_, c.heard) << c.name;
    }
}

} // namespace
} // namespace kx
