#include "frame/controls/input/keyfilter.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct FilterCase {
    TEditTypes type;
    QChar key;
    QString text;
    int selStart;
    int selLength;
    QChar expected;  // null: refused
    QString refusal; // why, when refused
};

class FilterEditKeyTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterEditKeyTest, TakesReplacesOrRefusesByName) {
    const FilterCase& c = GetParam();
    int maxLength = 0;
    QString refusal = QStringLiteral("stale");
    EXPECT_EQ(FilterEditKey(c.type, c.key, c.text, c.selStart, c.selLength, maxLength, refusal),
              c.expected)
        << "type " << c.type << " key " << int(c.key.unicode()) << " text " << c.text.toStdString();
    EXPECT_EQ(refusal, c.refusal) << "type " << c.type << " key " << int(c.key.unicode());
}

const QChar kRefused;

FilterCase Taken(TEditTypes type, QChar key, const QString& text, int selStart, int selLength,
                 QChar taken) {
    return {type, key, text, selStart, selLength, taken, QString()};
}

FilterCase Refused(TEditTypes type, QChar key, const QString& text, int selStart, int selLength,
                   const char* refusal) {
    return {type, key, text, selStart, selLength, kRefused, QString::fromUtf8(refusal)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterEditKeyTest,
    ::testing::Values(
        // Text types are never filtered.
        Taken(etString, u'a', "", 0, 0, u'a'), Taken(etTime, u'中', "", 0, 0, u'中'),
        Taken(etPhone, u'#', "", 0, 0, u'#'), Taken(etString, u'１', "", 0, 0, u'１'),
        // Integers: digits and one sign.
        Taken(etInteger, u'7', "12", 2, 0, u'7'),
        Refused(etInteger, u'a', "12", 2, 0, "不能输入“a”"),
        Refused(etInteger, u' ', "12", 2, 0, "不能输入空格"),
        Refused(etInteger, u'.', "12", 2, 0, "不能输入“.”"),
        Taken(etInteger, u'-', "3500", 1, 0, u'-'),
        Refused(etInteger, u'-', "12-", 3, 0, "只能有一个负号"),
        Refused(etInteger, u'中', "", 0, 0, "不能输入“中”"),
        // Control characters are the box's commands: backspace, Enter,
        // Escape, and the clipboard keys whose paste is judged as a whole.
        Taken(etInteger, QChar(8), "12", 2, 0, QChar(8)),
        Taken(etInteger, QChar(13), "12", 2, 0, QChar(13)),
        Taken(etFloat, QChar(22), "12", 2, 0, QChar(22)),
        Taken(etInteger, QChar(27), "1", 1, 0, QChar(27)),
        // The full-width figures an input method types are the ASCII ones.
        Taken(etFloat, u'１', "", 0, 0, u'1'), Taken(etFloat, u'９', "12", 2, 0, u'9'),
        Taken(etFloat, u'，', "1", 1, 0, u','), Taken(etFloat, u'．', "1", 1, 0, u'.'),
        Taken(etFloat, u'－', "5", 0, 0, u'-'), Taken(etInteger, u'０', "", 0, 0, u'0'),
        Taken(etDate, u'／', "2000", 4, 0, u'/'),
        Refused(etFloat, u'．', "1.2", 3, 0, "只能有一个小数点"),
        Refused(etInteger, u'，', "1", 1, 0, "不能输入“，”"),
        Refused(etFloat, u'。', "1", 1, 0, "不能输入“。”"),
        Refused(etFloat, u'Ｅ', "1", 1, 0, "不能输入“Ｅ”"),
        // A key replaces the selection: the whole selected text takes only
        // what starts a value.
        Refused(etInteger, u'a', "12", 0, 2, "不能输入“a”"),
        Refused(etFloat, u'x', "3.5", 0, 3, "不能输入“x”"), Taken(etFloat, u'7', "3.5", 0, 3, u'7'),
        Taken(etFloat, u'.', "3.5", 0, 3, u'.'), Taken(etFloat, u'.', "3.5", 1, 2, u'.'),
        Taken(etFloat, u'-', "3.5", 0, 3, u'-'), Taken(etInteger, u'5', "-12", 0, 3, u'5'),
        // Decimals: one point; commas group thousands and never become the point.
        Taken(etFloat, u'.', "35", 2, 0, u'.'), Taken(etFloat, u',', "35", 2, 0, u','),
        Taken(etFloat, u',', "1,234", 5, 0, u','), Taken(etFloat, u'.', "1,234", 5, 0, u'.'),
        Refused(etFloat, u'.', "1.2", 3, 0, "只能有一个小数点"),
        Refused(etFloat, u'-', "-3", 2, 0, "只能有一个负号"),
        Refused(etFloat, u'e', "1", 1, 0, "不能输入“e”"),
        // A minus sign only in front: a date typed into an amount box is
        // no amount.
        Taken(etFloat, u'-', "35", 0, 0, u'-'),
        Refused(etFloat, u'-', "2026", 4, 0, "负号只能在最前面"),
        Refused(etFloat, u'1', "-3", 0, 0, "负号只能在最前面"),
        Taken(etFloat, u'1', "-3", 1, 0, u'1'), Refused(etFloat, u'/', "3", 1, 0, "不能输入“/”"),
        // A text the program showed that is no value of the kind is judged
        // by the key alone.
        Taken(etFloat, u'5', "1E-5", 4, 0, u'5'),
        Refused(etFloat, u'x', "1E-5", 4, 0, "不能输入“x”"),
        // Dates: digits, "-" and "/" whatever the selection.
        Taken(etDate, u'/', "2000", 4, 0, u'/'), Taken(etDate, u'-', "2000-", 5, 0, u'-'),
        Refused(etDate, u'a', "2000", 0, 4, "不能输入“a”"),
        Refused(etDate, u'.', "2000", 4, 0, "不能输入“.”"),
        // "#", "$", "%" and the apostrophe belong to no number or date.
        Refused(etInteger, u'#', "1", 1, 0, "不能输入“#”"),
        Refused(etInteger, u'\'', "1", 1, 0, "不能输入“'”"),
        Refused(etFloat, u'$', "1", 1, 0, "不能输入“$”"),
        Refused(etFloat, u'%', "1", 1, 0, "不能输入“%”"),
        Refused(etDate, u'\'', "1", 1, 0, "不能输入“'”"),
        Refused(etDate, u'#', "1", 1, 0, "不能输入“#”")));

TEST(FilterEditKey, SignedIntegerGetsElevenCharactersOnlyOnce) {
    int maxLength = 0;
    QString refusal;
    FilterEditKey(etInteger, u'5', "35", 2, 0, maxLength, refusal);
    EXPECT_EQ(maxLength, 0);
    FilterEditKey(etInteger, u'-', "35", 0, 0, maxLength, refusal);
    EXPECT_EQ(maxLength, 11);
    maxLength = 6;
    FilterEditKey(etInteger, u'-', "35", 0, 0, maxLength, refusal);
    EXPECT_EQ(maxLength, 6);
    maxLength = 0;
    FilterEditKey(etInteger, u'1', "-3", 2, 0, maxLength, refusal);
    EXPECT_EQ(maxLength, 11);
}

// A pasted text is judged whole, as its keys typed one by one would be.
TEST(PastedTextRefusal, FullWidthFiguresCountAndEverythingElseIsNamed) {
    const struct {
        TEditTypes type;
        QString text;
        const char* refusal;
    } cases[] = {
        {etFloat, "１２３", ""},
        {etFloat, "１，２３４．５", ""},
        {etFloat, "－１２", ""},
        {etFloat, "1e3", "不能输入“e”"},
        {etFloat, "12a", "不能输入“a”"},
        {etFloat, "12 345", "不能输入空格"},
        {etFloat, "1.2.3", "只能有一个小数点"},
        {etFloat, "12-3", "负号只能在最前面"},
        {etFloat, "¥12", "不能输入“¥”"},
        {etFloat, QString::fromUtf8("1\xF0\x9F\x98\x80"), "不能输入“\xF0\x9F\x98\x80”"},
        {etInteger, "１２", ""},
        {etInteger, "1.5", "不能输入“.”"},
        {etInteger, "--1", "只能有一个负号"},
        {etDate, "２０２６／１２／０１", ""},
        {etDate, "2026年", "不能输入“年”"},
        {etString, "1e3", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PastedTextRefusal(c.type, c.text), QString::fromUtf8(c.refusal))
            << c.text.toStdString();
    EXPECT_EQ(NarrowFigures(etFloat, "１２３，４５６．７８"), "123,456.78");
    EXPECT_EQ(NarrowFigures(etInteger, "１，２"), "1，2");
    EXPECT_EQ(NarrowFigures(etString, "１２"), "１２");
    EXPECT_EQ(KeyRefusalMessage("借入金额", "不能输入“e”"), "借入金额是错误的数据：不能输入“e”");
    EXPECT_EQ(KeyRefusalMessage("", "不能输入“e”"), "输入的内容是错误的数据：不能输入“e”");
}

TEST(EntryMaxLength, CapsDecimalsAndDates) {
    EXPECT_EQ(EntryMaxLength(etFloat, 0), 16);
    EXPECT_EQ(EntryMaxLength(etFloat, 8), 8);
    EXPECT_EQ(EntryMaxLength(etDate, 0), 10);
    EXPECT_EQ(EntryMaxLength(etDate, 30), 10);
    EXPECT_EQ(EntryMaxLength(etInteger, 0), 0);
    EXPECT_EQ(EntryMaxLength(etString, 5), 5);
}

// An amount box's text is read by the amount reader: commas only group
// thousands, and a text that is no amount or is longer than the box's cap
// is refused whole by the box's name, never cut.
TEST(NumberTextRefusal, CommasOnlyGroupThousandsAndTooLongIsRefused) {
    const QString bad = QStringLiteral("借入金额是错误的数据");
    const QString tooLong = QStringLiteral("借入金额是错误的数据：最多12位数字和小数点");
    const QString comma = QStringLiteral("借入金额是错误的数据：逗号只能用于整数部分的三位分节");
    const struct {
        TEditTypes type;
        const char* text;
        QString refusal;
    } cases[] = {
        {etFloat, "12,345,678.91", {}},
        {etFloat, "1,234.5", {}},
        {etFloat, "１２，３４５．６７", {}},
        {etFloat, "999,999,999.99", {}},
        {etFloat, "99,999,999,999.99", tooLong},
        {etFloat, "1234567890123", tooLong},
        {etFloat, "-999,999,999.99", {}},
        {etFloat, "-9,999,999,999.99", tooLong},
        {etFloat, "", {}},
        {etFloat, "-", bad},
        {etFloat, "12,5", comma},
        {etFloat, "1,2,3", comma},
        {etFloat, ",5", comma},
        {etFloat, "12,34.5", comma},
        {etFloat, "1.005", "借入金额是错误的数据：最多2位小数"},
        {etFloat, "2026-12-01", "借入金额是错误的数据：只能有一个负号"},
        {etFloat, "12abc", "借入金额是错误的数据：不能输入“a”"},
        {etInteger, "12", {}},
        {etInteger, "1.5", "借入金额是错误的数据：不能输入“.”"},
        {etInteger, "1,2", "借入金额是错误的数据：不能输入“,”"},
        {etString, "abc", {}},
        {etDate, "2026-13-01", {}},
        {etDate, "2026/12/01", {}},
        {etDate, "2026-12-1x", "借入金额是错误的数据：不能输入“x”"},
        {etDate, "2026-12-1 ", {}},
        {etDate, "2026 12-01", "借入金额是错误的数据：不能输入空格"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            NumberTextRefusal(c.type, QStringLiteral("借入金额"), QString::fromUtf8(c.text), 12),
            c.refusal)
            << c.text;
}

// A number box stands for an integer column: a number beyond what the
// column holds is refused by the box's name before the column sees it, and
// so is a text that is no whole number, saying why as an amount box does.
TEST(NumberTextRefusal, AnIntegerBeyondTheColumnIsRefusedByTheBoxName) {
    const QString over = QStringLiteral("序号是错误的数据：不能大于2147483647");
    const QString under = QStringLiteral("序号是错误的数据：不能小于-2147483648");
    const struct {
        const char* text;
        QString refusal;
    } cases[] = {
        {"2147483647", {}},
        {"+2147483647", {}},
        {"-2147483648", {}},
        {"2147483648", over},
        {"99999999999999", over},
        {"99999999999999999999999", over},
        {"-2147483649", under},
        {"1e5", QStringLiteral("序号是错误的数据：不能输入“e”")},
        {"12a", QStringLiteral("序号是错误的数据：不能输入“a”")},
        {"1-2", QStringLiteral("序号是错误的数据：负号只能在最前面")},
        {"--12", QStringLiteral("序号是错误的数据：只能有一个负号")},
        {"-", QStringLiteral("序号是错误的数据")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            NumberTextRefusal(etInteger, QStringLiteral("序号"), QString::fromUtf8(c.text), 0),
            c.refusal)
            << c.text;
}

} // namespace
} // namespace kx
