/*
 * Checks the table of field kinds that the records list's slots can take. It covers which column
 * each kind names and the type, widths and find type it defaults to. It also covers how an input
 * mode turns into the stored find type, which mode-box rule a kind's text triggers, and how the
 * slot dialog starts for a given column and find type. Every test reads the one table
 * RecordFieldSlots returns, so these expectations fix that table's contents and order.
 */
#include "cashbook/slots/fieldkinds.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using namespace fieldslots;

// Every test reads the same table that RecordFieldSlots returns; this only shortens the calls.
const TSlotTable& Kinds() {
    return RecordFieldSlots();
}

TEST(FieldKinds, EachKindStandsForOneColumnWithItsDefaults) {
    // Twenty kinds in all, while the cases below check only some of them; the first and last names
    // pin the order the names are listed in.
    ASSERT_EQ(Kinds().Names().size(), 20);
    EXPECT_EQ(Kinds().Names().first(), "1字符字段");
    EXPECT_EQ(Kinds().Names().last(), "备注字段");
    EXPECT_EQ(Kinds().Table, "SYS_MONEY_FIELD_TABLE");
    // Each case ties a kind's name to its column and to the defaults stored for that column, so
    // the lookup is checked both ways: name to column through FieldKindColumn, and column back to
    // name through FieldKindDefaults.
    const struct {
        const char* kind;
        const char* column;
        const char* type;
        int width;
        int displayWidth;
        const char* findType;
    } cases[] = {
        {"1字符字段", "MONEY_TEXT_FIELD1", "String", 50, 20, "T"},
        {"5字符字段", "MONEY_TEXT_FIELD5", "String", 50, 20, "T"},
        {"6字符字段", "MONEY_TEXT_FIELD6", "String", 160, 80, "T"},
        {"2日期字段", "MONEY_DATE_FIELD2", "Date", 0, 10, "D"},
        {"3数据字段", "MONEY_NUMBER_FIELD3", "Float", 0, 10, "T"},
        {"编号字段", "MONEY_ID", "String", 20, 16, "T"},
        {"借贷日期字段", "MONEY_DATE", "Date", 0, 10, "D"},
        {"资金账号字段", "MONEY_ACCOUNT_NAME", "String", 20, 20, "DT"},
        {"借款字段", "MONEY_INTO_NUMBER", "Float", 0, 10, "T"},
        {"贷款字段", "MONEY_OUT_NUMBER", "Float", 0, 10, "T"},
        {"部门字段", "MONEY_DEPT_NAME", "String", 20, 20, "DT"},
        {"人员字段", "MONEY_EMPLOYEE_NAME", "String", 20, 20, "DT"},
        {"备注字段", "MONEY_TEXT_NOTE", "String", 160, 80, "T"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldKindColumn(c.kind), c.column) << c.kind;
        const TSlotCategory* defaults = FieldKindDefaults(c.column);
        // An ASSERT inside the loop ends the whole test on a null result rather than dereferencing
        // it below.
        ASSERT_TRUE(defaults) << c.column;
        EXPECT_EQ(defaults->Name, c.kind) << c.column;
        EXPECT_EQ(defaults->FieldType, c.type) << c.column;
        EXPECT_EQ(defaults->FieldWidth, c.width) << c.column;
        EXPECT_EQ(defaults->DisplayWidth, c.displayWidth) << c.column;
        EXPECT_EQ(defaults->FindType, c.findType) << c.column;
    }
    // Only an exact kind name matches: the empty text, a kind not in the table, a name with a
    // leading space and a column name passed as a kind all give an empty column.
    for (const char* other : {"", "8字符字段", " 1字符字段", "MONEY_TEXT_FIELD1"})
        EXPECT_TRUE(FieldKindColumn(other).isEmpty()) << other;
    // Columns that no kind names, and the empty text, have no defaults and give null.
    for (const char* other : {"", "MONEY_TYPE_NAME", "MONEY_TEXT_FIELD8", "STATUS"})
        EXPECT_FALSE(FieldKindDefaults(other)) << other;
}

// As these cases show, chosen input turns a string kind's find type into DT and typed input gives
// T to a string kind that defaults to T. A DT default survives typed input, and date and number
// kinds keep D and T whatever the mode.
TEST(FieldKinds, ChoiceInputMakesOnlyTextKindsPicked) {
    const struct {
        const char* column;
        const QString& mode;
        const char* written;
    } cases[] = {
        {"MONEY_TEXT_FIELD1", kChosenInput, "DT"}, {"MONEY_TEXT_FIELD1", kTypedInput, "T"},
        {"MONEY_INTO_NUMBER", kChosenInput, "T"},  {"MONEY_NUMBER_FIELD2", kChosenInput, "T"},
        {"MONEY_DATE", kTypedInput, "D"},          {"MONEY_DATE_FIELD1", kChosenInput, "D"},
        {"MONEY_ACCOUNT_NAME", kTypedInput, "DT"}, {"MONEY_ID", kChosenInput, "DT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrittenFindType(*FieldKindDefaults(c.column), c.mode), c.written) << c.column;
}

// The rule is not an exact name match: the third case has trailing characters yet is still Chosen.
// The last case, the account kind's name cut short, falls back to Free, as does the empty text.
TEST(FieldKinds, KindTextDecidesTheInputModeBox) {
    const struct {
        const char* kind;
        TModeRule rule;
    } cases[] = {
        {"1日期字段", TModeRule::Chosen},
        {"借贷日期字段", TModeRule::Chosen},
        {"日期字段x", TModeRule::Chosen},
        {"2数据字段", TModeRule::Typed},
        {"编号字段", TModeRule::Typed},
        {"备注字段", TModeRule::Typed},
        {"人员字段", TModeRule::Chosen},
        {"资金账号字段", TModeRule::Chosen},
        {"3字符字段", TModeRule::Free},
        {"借款字段", TModeRule::Free},
        {"", TModeRule::Free},
        {"资金账号", TModeRule::Free},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeRuleForText(Kinds(), c.kind), c.rule) << c.kind;
}

// The key slots lock both boxes. The date, department and account slots keep the kind box open but
// lock the mode; the department slot opens on chosen input even with find type T, while the date
// and account slots follow their find type. Ordinary text and number slots leave both boxes open,
// and an empty column starts on typed input with both open.
TEST(FieldKinds, DialogOpensOnTheSlotsColumnAndFindType) {
    const struct {
        const char* column;
        const char* findType;
        const char* kind;
        bool kindEnabled;
        QString mode;
        bool modeEnabled;
    } cases[] = {
        {"MONEY_ID", "DT", "编号字段", false, kTypedInput, false},
        {"MONEY_TEXT_NOTE", "T", "备注字段", false, kTypedInput, false},
        {"MONEY_DEPT_NAME", "T", "部门字段", true, kChosenInput, false},
        // The date and account slots keep the mode of their find type.
        {"MONEY_DATE", "T", "借贷日期字段", true, kTypedInput, false},
        {"MONEY_DATE_FIELD2", "D", "2日期字段", true, kChosenInput, false},
        {"MONEY_ACCOUNT_NAME", "DT", "资金账号字段", true, kChosenInput, false},
        {"MONEY_TEXT_FIELD4", "DT", "4字符字段", true, kChosenInput, true},
        {"MONEY_NUMBER_FIELD1", "T", "1数据字段", true, kTypedInput, true},
        {"", "", "", true, kTypedInput, true},
    };
    for (const auto& c : cases) {
        const TDialogStart start = DialogStart(Kinds(), c.column, c.findType);
        EXPECT_EQ(start.Category, c.kind) << c.column;
        EXPECT_EQ(start.CategoryEnabled, c.kindEnabled) << c.column;
        EXPECT_EQ(start.Mode, c.mode) << c.column;
        EXPECT_EQ(start.ModeEnabled, c.modeEnabled) << c.column;
    }
}

} // namespace
} // namespace kx
