// A column's width between its least and greatest.

#include "grid/dbgrid/columns/columnx.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(ColumnX, ClampColumnWidth) {
    struct Case {
        int width, min, max, expected;
    };
    for (const Case& c : {Case{100, 0, 80, 80}, Case{20, 30, 0, 30}, Case{50, 0, 0, 50},
                          Case{100, 30, 80, 80}, Case{10, 30, 80, 30}, Case{-1, 0, 0, -1}})
        EXPECT_EQ(ClampColumnWidth(c.width, c.min, c.max), c.expected)
            << c.width << " " << c.min << " " << c.max;
}

} // namespace
} // namespace kx
