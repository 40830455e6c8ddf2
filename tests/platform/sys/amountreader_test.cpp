/*
 * Checks the amount readers. ReadAmount reads a typed amount whole and returns an AmountReading
 * holding either a Money value in cents, or Refused together with the words of the refusal.
 * ReadTotal applies the same rules to a total's text without the cap on integer figures, as far as
 * a qint64 count of cents reaches. AmountDraftRefusal judges text that is still being typed.
 * AmountTextToFloat reads numbers kept as text into a double and gives 0 for anything the rules
 * refuse.
 */
#include "platform/sys/amountreader.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace kx::sys;

// Marks rows whose refusal has empty words. The loop compares it by address, so rows must use this
// constant and not an equal string.
constexpr const char* kNoNumber = "(no number)";

// What a cashier may type, read whole: the amount in cents, or the words
// of the refusal.
TEST(ReadAmount, HoldsEveryRuleOfWhatMayBeTyped) {
    // A nonzero cap counts digits and the decimal point, not commas or the sign. 12345678901.23
    // has 13 digits and a point, 14 in all, so cap 14 takes it and cap 13 refuses it.
    // -1,234,567,890.12 has 12 digits and a point, 13, so cap 13 takes it. With cap 0 the rows
    // still refuse a 14th integer digit.
    const struct {
        const char* text;
        int cap;
        qint64 cents;
        const char* refusal; // nullptr: taken
    } cases[] = {
        {"12,345.67", 0, 1234567, nullptr},
        {"１２，３４５．６７", 0, 1234567, nullptr},
        {"－５", 0, -500, nullptr},
        {" 1,234,567 ", 0, 123456700, nullptr},
        {"-1,000", 0, -100000, nullptr},
        {"0.01", 0, 1, nullptr},
        {"-0.01", 0, -1, nullptr},
        {".5", 0, 50, nullptr},
        {"5.", 0, 500, nullptr},
        {"-0", 0, 0, nullptr},
        {"1.500", 0, 150, nullptr},
        {"99,999,999,999.99", 0, 9999999999999, nullptr},
        {"9999999999999.99", 0, 999999999999999, nullptr},
        {"12345678901.23", 14, 1234567890123, nullptr},
        {"12,5", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"1,2,3", 0, 0, "逗号只能用于整数部分的三位分节"},
        {",5", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"12,34.5", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"1234,567", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"1,,234", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"1,234,", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"-,123", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"1.234,5", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"１２，５", 0, 0, "逗号只能用于整数部分的三位分节"},
        {"1e3", 0, 0, "不能输入“e”"},
        {"12a", 0, 0, "不能输入“a”"},
        {"1 000", 0, 0, "不能输入空格"},
        {"+5", 0, 0, "不能输入“+”"},
        {"￥5", 0, 0, "不能输入“￥”"},
        {"--5", 0, 0, "只能有一个负号"},
        {"5-", 0, 0, "负号只能在最前面"},
        {"1.2.3", 0, 0, "只能有一个小数点"},
        {"1.005", 0, 0, "最多2位小数"},
        {"-0.001", 0, 0, "最多2位小数"},
        {"1,234.567", 0, 0, "最多2位小数"},
        {"12345678901.23", 13, 0, "最多13位数字和小数点"},
        {"-1,234,567,890.12", 13, -123456789012, nullptr},
        {"10000000000000", 0, 0, "最多13位整数"},
        {"-", 0, 0, kNoNumber},
        {".", 0, 0, kNoNumber},
        {"-.", 0, 0, kNoNumber},
    };
    // Rows with a null refusal must give exactly the cents shown. For example, 1.500 is taken as
    // 150 while 1.005 is refused, so zeros past the second decimal are allowed.
    for (const auto& c : cases) {
        const AmountReading reading = ReadAmount(QString::fromUtf8(c.text), c.cap);
        if (!c.refusal) {
            ASSERT_TRUE(reading.Value) << c.text;
            EXPECT_FALSE(reading.Refused) << c.text;
            EXPECT_EQ(reading.Value->Cents(), c.cents) << c.text;
            continue;
        }
        EXPECT_FALSE(reading.Value) << c.text;
        EXPECT_TRUE(reading.Refused) << c.text;
        // A kNoNumber row turns into a check that Refusal is empty, while Refused is still set.
        const QString words = c.refusal == kNoNumber ? QString() : QString::fromUtf8(c.refusal);
        EXPECT_EQ(reading.Refusal, words) << c.text;
    }
}

TEST(ReadAmount, AnEmptyTextIsNoAmountAndNoFault) {
    // Blank text, including a lone full-width space, is neither a value nor a refusal. This
    // differs from "-" or ".", which are refused.
    for (const char* text : {"", "   ", "　"}) {
        const AmountReading reading = ReadAmount(QString::fromUtf8(text), 16);
        EXPECT_FALSE(reading.Value) << text;
        EXPECT_FALSE(reading.Refused) << text;
    }
}

// A total's text is read by the typed amount's rules without its cap on
// integer figures, as far as the cents reach.
TEST(ReadTotal, ReadsEveryFigureASumReaches) {
    // 92233720368547758.07 is the qint64 maximum in cents, 9223372036854775807, so one cent more
    // gives no value. Commas, a minus sign and the two-decimal rule work as they do for a typed
    // amount.
    const struct {
        const char* text;
        std::optional<qint64> cents;
    } cases[] = {
        {"15,000,000,001,347.23", 1500000000134723},
        {"15000000001347.23", 1500000000134723},
        {"-15000000001347.2", -1500000000134720},
        {"1,234.5", 123450},
        {"92233720368547758.07", 9223372036854775807},
        {"-92233720368547758.07", -9223372036854775807},
        {"92233720368547758.08", std::nullopt},
        {"123456789012345678901", std::nullopt},
        {"1.005", std::nullopt},
        {"12,5", std::nullopt},
        {"1E20", std::nullopt},
        {"合计", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Money> total = ReadTotal(QString::fromUtf8(c.text));
        EXPECT_EQ(total ? std::optional(total->Cents()) : std::nullopt, c.cents) << c.text;
    }
    // The same 14-integer-digit total is refused when read as a typed amount with the default cap.
    EXPECT_TRUE(ReadAmount(QStringLiteral("15000000001347.23")).Refused)
        << "a typed amount keeps its cap";
}

// While a text is typed, only what no later key can mend is refused; a
// comma is judged once the text is read whole.
TEST(AmountDraftRefusal, RefusesOnlyWhatCannotBeMended) {
    // An empty refusal means the draft may still become valid: a trailing comma, a bare minus or a
    // trailing full-width point. 12,5 passes here because commas are judged only when the text is
    // read whole.
    const struct {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"12,", ""},
        {"12,5", ""},
        {"-", ""},
        {"１２．", ""},
        {"1.2.", "只能有一个小数点"},
        {"1-", "负号只能在最前面"},
        {"--", "只能有一个负号"},
        {"1x", "不能输入“x”"},
        {"1 ", "不能输入空格"},
        {"1 2", "不能输入空格"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountDraftRefusal(QString::fromUtf8(c.text)), QString::fromUtf8(c.refusal))
            << c.text;
}

// Numbers kept as text take the same rules with any number of decimals;
// what the rules refuse reads as 0.
TEST(AmountTextToFloat, ReadsKeptNumbersByTheSameRules) {
    // Unlike ReadAmount, these rows skip a ￥ sign and spaces around it, read exponents and allow
    // any number of decimals. A misplaced comma, or an exponent with no number before it, still
    // gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1,234.50", 1234.5},
        {" 12 ", 12},
        {"", 0},
        {"abc", 0},
        {"￥1,000", 1000},
        {" ￥ 2.5", 2.5},
        {"-0.5", -0.5},
        {"64", 64},
        {"0.0000001", 0.0000001},
        {"１２", 12},
        {"12,5", 0},
        {"1,2,3", 0},
        {",5", 0},
        {"1, 234", 0},
        {"1e3", 1000},
        {"202612000005", 202612000005.0},
        {"1E20", 1e20},
        {"-1E-5", -0.00001},
        {"1,2E3", 0},
        {"E3", 0},
    };
    // EXPECT_EQ on doubles needs exact equality, so 0.0000001 and -1E-5 must read as the same
    // doubles the literals give.
    for (const auto& c : cases)
        EXPECT_EQ(AmountTextToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
}

} // namespace
