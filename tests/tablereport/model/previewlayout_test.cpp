/*
 * Checks the preview's paging and placement helpers, with no window or printer involved.
 * TPreviewPaging keeps a current page between 1 and the count and reports it as "第n／m页".
 * BestFitZoom turns a window and page size into a zoom percent. CentredPagePosition turns a client
 * size and page size into the page's top-left corner.
 */
#include "tablereport/model/previewlayout.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(PreviewPagingTest, OnePageDisablesPagingAndReadsFirstOfOne) {
    TPreviewPaging paging;
    paging.SetCount(1);
    EXPECT_FALSE(paging.CanGoBack());
    EXPECT_FALSE(paging.CanGoForward());
    EXPECT_EQ(paging.StatusText(), "第1／1页");
}

// Prior on page 1 stays on 1. Next on the last page stays on the last page. Shrinking the count
// from 5 to 3 pulls page 5 down to 3. A count of 0 still reads as one page.
TEST(PreviewPagingTest, StepsStayWithinThePagesAndFewerPagesLowerTheCurrent) {
    TPreviewPaging paging;
    paging.SetCount(5);
    paging.Prior();
    EXPECT_EQ(paging.Current(), 1);
    paging.Next();
    EXPECT_EQ(paging.StatusText(), "第2／5页");
    EXPECT_TRUE(paging.CanGoBack());
    paging.Last();
    paging.Next();
    EXPECT_EQ(paging.Current(), 5);
    EXPECT_FALSE(paging.CanGoForward());
    paging.SetCount(3);
    EXPECT_EQ(paging.StatusText(), "第3／3页");
    paging.SetCount(0);
    EXPECT_EQ(paging.StatusText(), "第1／1页");
    paging.SetCount(4);
    paging.First();
    EXPECT_EQ(paging.Current(), 1);
}

TEST(PreviewLayoutTest, BestFitNeverEnlargesAndKeepsAPage) {
    const struct {
        QSize window;
        QSize page;
        int zoom;
    } cases[] = {
        {{1000, 1200}, {758, 1037}, 100}, // the page fits as it is
        {{928, 1147}, {758, 1037}, 100},  // exactly the room there is
        {{715, 550}, {758, 1037}, 42},    // 440 / 1037 of the height
        {{600, 2000}, {758, 1037}, 57},   // 430 / 758 of the width
        {{100, 100}, {758, 1037}, kMinPreviewZoom},
    };
    // The second case shows the room left for the page: the window less 170 across (928 - 758) and
    // less 110 down (1147 - 1037). The smaller ratio of room to page wins, capped at 100 and
    // floored at kMinPreviewZoom.
    for (const auto& c : cases)
        EXPECT_EQ(BestFitZoom(c.window, c.page), c.zoom)
            << c.window.width() << " x " << c.window.height();
}

TEST(PreviewLayoutTest, PageIsCentredWhenNarrowAndNeverAboveTen) {
    EXPECT_EQ(CentredPagePosition(1000, 800, {500, 600}), QPoint(240, 55));
    // not narrower than the client width less 20: fixed at 23
    EXPECT_EQ(CentredPagePosition(520, 800, {500, 600}), QPoint(23, 55));
    // A page taller than the client's height keeps its top at 10 instead of going higher.
    EXPECT_EQ(CentredPagePosition(1000, 500, {500, 600}), QPoint(240, 10));
    // halves are cut toward zero
    EXPECT_EQ(CentredPagePosition(1001, 801, {500, 600}), QPoint(240, 55));
}

} // namespace
} // namespace kx
