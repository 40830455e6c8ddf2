/*
 * Checks NumberingScopeFor, which turns a numbering mode, a subject code and a top-level code into
 * two conditions: one added to the duplicate check's statement and one used by the number counter.
 * Mode 0 restricts to the first three characters matching the top-level code, mode 2 to the exact
 * subject, and every other mode shown leaves both conditions empty.
 */
#include "cashbook/records/numberingscope.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The texts are pasted into the check's and the counter's statements as
// they are, blanks included.
TEST(NumberingScope, ConditionsByMode) {
    const struct {
        int mode;
        const char* check;
        const char* counter;
    } cases[] = {
        {0, " AND SUBSTRING(MONEY_TYPE_ID FROM 1  FOR 3)  = '001'",
         " SUBSTRING(MONEY_TYPE_ID FROM 1  FOR 3) = '001'"},
        {1, "", ""},
        {2, " AND MONEY_TYPE_ID = '001002'", " MONEY_TYPE_ID = '001002'"},
        {3, "", ""},
        {7, "", ""},
    };
    for (const auto& c : cases) {
        // The scope starts with old texts, so the cases show that modes 1, 3 and 7 overwrite them
        // with empty strings.
        TNumberingScope scope{"old", "old"};
        EXPECT_TRUE(NumberingScopeFor(c.mode, "001002", "001", scope)) << c.mode;
        EXPECT_EQ(scope.CheckCondition, c.check) << c.mode;
        EXPECT_EQ(scope.CounterCondition, c.counter) << c.mode;
    }
}

TEST(NumberingScope, ModeZeroNeedsATopLevelSubject) {
    TNumberingScope scope{"kept", "kept"};
    // Mode 0 without a top-level code fails and leaves the scope untouched, while mode 2 accepts
    // an empty code.
    EXPECT_FALSE(NumberingScopeFor(0, "", "", scope));
    EXPECT_EQ(scope.CheckCondition, "kept");
    EXPECT_TRUE(NumberingScopeFor(2, "", "", scope));
}

TEST(NumberingScope, QuotesInACodeAreDoubled) {
    TNumberingScope scope;
    NumberingScopeFor(2, "0'1", "", scope);
    EXPECT_EQ(scope.CounterCondition, " MONEY_TYPE_ID = '0''1'");
}

} // namespace
} // namespace kx
