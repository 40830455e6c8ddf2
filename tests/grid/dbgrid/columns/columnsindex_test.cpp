/*
 * Tests the text form of a column order: field names written as quoted comma text, that text split
 * back into items, and the order of named columns read from it.
 */
#include "grid/dbgrid/columns/columnsindex.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(ColumnsIndex, TextOfTheFieldNames) {
    const QString two = ColumnsIndexText({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(two, QStringLiteral("\"A\",\"B\""));
    // Each name takes two quotes, with a comma between names: 3 + 1 + 3 = 7 characters.
    EXPECT_EQ(two.size(), 7);
    EXPECT_EQ(ColumnsIndexText({}), QString());
}

TEST(ColumnsIndex, CommaTextItems) {
    struct Case {
        QString text;
        QStringList items;
    };
    // Unquoted items split at commas and spaces. Quoted items keep their commas, and a doubled
    // quote inside stands for one quote. Empty items between or after commas are kept.
    const Case cases[] = {
        {QStringLiteral("\"A\",\"B\""), {QStringLiteral("A"), QStringLiteral("B")}},
        {QStringLiteral("a b,c"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral(" \"x, y\" , \"say \"\"hi\"\"\""),
         {QStringLiteral("x, y"), QStringLiteral("say \"hi\"")}},
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("收入,支出"), {QStringLiteral("收入"), QStringLiteral("支出")}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text.toStdString();
}

TEST(ColumnsIndex, NamedColumnsMoveToTheTextsPositions) {
    const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    struct Case {
        QString text;
        std::vector<int> order;
    };
    // The result lists column indices in their new order: the text "B","A" gives B, A, then the
    // unnamed C, as {1, 0, 2}.
    const Case cases[] = {
        {QStringLiteral("\"B\",\"A\""), {1, 0, 2}},
        {QStringLiteral("\"X\",\"A\""), {1, 0, 2}}, // X has no column: A still goes to 1
        {QStringLiteral("\"C\",\"B\",\"A\""), {2, 1, 0}},
        {QStringLiteral("\"a\""), {0, 1, 2}}, // letter case counts
        {QString(), {0, 1, 2}},
        {QStringLiteral("\"Q\",\"R\",\"S\",\"T\",\"A\""), {1, 2, 0}}, // beyond the end: last
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnsIndexOrder(columns, c.text), c.order) << c.text.toStdString();
}

} // namespace
} // namespace kx
