/*
 * Checks the text helpers: splitting by a separator, zero padding, finding lead bytes of two-byte
 * CP936 characters, wrapping by byte width, and reading number text as a double.
 */
#include "core/textfunctions.h"

#include "platform/sys/cp936.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Indexes count from 1, and -1 takes the last piece. An index of 0 or one past the end gives an
// empty text, and text without the separator comes back whole only for -1.
TEST(GetSplitItem, PiecesByIndex) {
    struct Case {
        QString text;
        int index;
        QString expected;
    } cases[] = {
        {"a\\b\\c", 1, "b"}, {"a\\b\\c", 2, "c"}, {"a\\b\\c", -1, "c"}, {"a\\b\\c", 3, ""},
        {"a\\b\\c", 0, ""},  {"abc", -1, "abc"},  {"abc", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSplitItem(c.text, "\\", c.index), c.expected)
            << c.text.toStdString() << " " << c.index;
    EXPECT_EQ(GetSplitItem("a::b", "::", 1), "b");
}

TEST(PadZeroLeft, PadsOrKeepsTheLastCharacters) {
    EXPECT_EQ(PadZeroLeft("7", 3), "007");
    EXPECT_EQ(PadZeroLeft("1234", 3), "234");
    // A width of 12 still gives ten characters.
    EXPECT_EQ(PadZeroLeft("5", 12), "0000000005");
}

TEST(IsLeadByteAt, CountsWholeCharactersFromTheStart) {
    // "丂" (0x81 0x40) lies in the extension range below 0xA0.
    const QByteArray bytes = cp936::Encode(QStringLiteral("a丂中"));
    // Positions count from 1: "a" is byte 1, 丂 is bytes 2 and 3, and 中 is bytes 4 and 5. So only 2
    // and 4 are lead bytes; the trail 0x40 at 3 looks like a plain ASCII byte and is told apart
    // only by counting from the start.
    EXPECT_FALSE(IsLeadByteAt(bytes, 1));
    EXPECT_TRUE(IsLeadByteAt(bytes, 2));
    EXPECT_FALSE(IsLeadByteAt(bytes, 3));
    EXPECT_TRUE(IsLeadByteAt(bytes, 4));
    EXPECT_FALSE(IsLeadByteAt(bytes, 5));
    EXPECT_FALSE(IsLeadByteAt(bytes, 0));
}

TEST(WrapTextBytes, SingleByteTextBreaksOneByteBeforeEachMultiple) {
    EXPECT_EQ(WrapTextBytes("abcdefgh", 3), "ab\r\ncd\r\nef\r\ngh");
}

TEST(WrapTextBytes, NeverSplitsATwoByteCharacter) {
    const QStringList texts = {QStringLiteral("员工姓名与编号"), QStringLiteral("a丂b中文字c"),
                               QStringLiteral("ab中cd"), QStringLiteral("丂丂丂丂丂")};
    for (const QString& text : texts) {
        for (int width : {2, 3, 4, 11}) {
            const QString wrapped = WrapTextBytes(text, width);
            // At every width, removing the inserted CRLFs must give the text back, so no break
            // falls inside a character.
            EXPECT_EQ(QString(wrapped).remove("\r\n"), text)
                << text.toStdString() << " width " << width;
        }
    }
}

TEST(WrapTextBytes, WidthBelowTwoLeavesTheTextAlone) {
    EXPECT_EQ(WrapTextBytes("abc", 1), "abc");
    EXPECT_EQ(WrapTextBytes("abc", 0), "abc");
    EXPECT_EQ(WrapTextBytes("abc", -2), "abc");
}

TEST(NumberTextToFloat, ReadsTheAmountReadersWayAndGivesZeroForNoNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1,234.50", 1234.5},
                 {" 12 ", 12},
                 {"", 0},
                 {"abc", 0},
                 {"￥1,000", 1000},
                 {" ￥ 2.5", 2.5},
                 {"1,234,567", 1234567},
                 {"-0.5", -0.5},
                 {"12abc", 0},
                 {",", 0},
                 {"1, 234", 0},
                 {"1 ,234", 0},
                 {"1 234", 0},
                 {", 5 ,", 0},
                 {"1,,2,3.5", 0},
                 {"12,5", 0},
                 {"abc￥12", 12}};
    // Commas must group thousands by threes with no spaces beside them, and ￥ may lead. "abc￥12"
    // still reads 12, while "12abc" gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(NumberTextToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
}

} // namespace
} // namespace kx
