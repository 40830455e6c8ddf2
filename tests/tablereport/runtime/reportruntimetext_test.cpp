/*
 * Checks the report runtime's text helpers: how cell text turns brace, bracket and angle tags into
 * field and variable references, how variables resolve, including the current date and time, how
 * page-number and sum tags are recognized and rendered, and which prompts sum errors raise. The
 * sum cases route prompts through PromptRecorder, so no dialog is shown and each case's prompts
 * can be compared as text.
 */
#include "tablereport/runtime/reportruntimetext.h"

#include "platform/ui/messagedialog.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Records the prompts instead of showing them.
class PromptRecorder {
public:
    // Swaps in a sink that appends "caption|text" to Texts and returns false. It keeps the
    // previous sink so the destructor can put it back.
    PromptRecorder()
        : old_(ui::SetMessageSink([this](const ui::MessageRequest& r) {
              Texts.push_back(r.caption + u'|' + r.text);
              return false;
          })) {}
    ~PromptRecorder() { ui::SetMessageSink(old_); }
    QStringList Texts;

private:
    ui::MessageSink old_;
};

TEST(ReportRunTimeTextTest, TagsBecomeFieldsOnlyAtCellStart) {
    // Two fields share the caption 名称 but have different kinds, so the cases below show the tag
    // shape choosing between them: braces give the M field and brackets give the D field.
    const TPrintFieldsArray fields = {
        {QStringLiteral("JE"), QStringLiteral("金额"), QStringLiteral("D"), false, true},
        {QStringLiteral("MC"), QStringLiteral("名称"), QStringLiteral("M"), true, false},
        {QStringLiteral("MC2"), QStringLiteral("名称"), QStringLiteral("D"), true, true},
    };
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{名称}", "@M.MC"},
        {"{ 名称 }", "@M.MC"},
        {"[名称]", "#D.MC2"},
        {"[金额]", "#D.JE"},
        {"{金额}", "{金额}"}, // not offered for the master
        {"金额：{名称}", "金额：{名称}"},
        {"<单位名称>", "`单位名称"},
        {"<Sum(3)>", "`Sum(3)"},
        {"合计<Sum(3)>", "`Sum(3)>"},
        {"}{名称", "}{名称"},
        {"没有标记", "没有标记"},
    };
    // A tag is translated only when it opens the cell, so 金额：{名称} keeps its text. An angle tag
    // becomes its name with a backtick prefix.
    for (const auto& c : cases)
        EXPECT_EQ(TranslateTags(QString::fromUtf8(c.text), fields), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(ReportRunTimeTextTest, VariablesIgnoreCaseAndKnowDateAndTime) {
    TVarTable vars;
    vars.SetVarValue(QStringLiteral("单位名称"), QStringLiteral("甲公司"));
    // Names match without regard to case, so kX overwrites Kx and `kx resolves to 2. An unknown
    // name resolves to an empty string.
    vars.SetVarValue(QStringLiteral("Kx"), QStringLiteral("1"));
    vars.SetVarValue(QStringLiteral("kX"), QStringLiteral("2"));
    // A fixed moment makes date, time and date-time come out in fixed year-month-day and
    // hour:minute:second forms.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(vars.ResolveVariable(QStringLiteral("`单位名称"), now), QStringLiteral("甲公司"));
    EXPECT_EQ(vars.ResolveVariable(QStringLiteral("`kx"), now), QStringLiteral("2"));
    EXPECT_EQ(vars.ResolveVariable(QStringLiteral("`none"), now), QString());
    EXPECT_EQ(vars.ResolveVariable(QStringLiteral("`date"), now), QStringLiteral("2026-03-04"));
    EXPECT_EQ(vars.ResolveVariable(QStringLiteral("`TIME"), now), QStringLiteral("05:06:07"));
    EXPECT_EQ(vars.ResolveVariable(QStringLiteral("`DateTime"), now),
              QStringLiteral("2026-03-04 05:06:07"));
}

TEST(ReportRunTimeTextTest, PageNumbers) {
    // With page 2 of 5, a trailing / gives current/total and a trailing - gives total-current. Any
    // other suffix gives no text, though IsPageNumberTag still accepts that tag.
    EXPECT_EQ(PageNumberText(QStringLiteral("`PAGENUM"), 2, 5), QStringLiteral("第 2 页"));
    EXPECT_EQ(PageNumberText(QStringLiteral("`pagenum/"), 2, 5), QStringLiteral("第 2/5 页"));
    EXPECT_EQ(PageNumberText(QStringLiteral("`PAGENUM-"), 2, 5), QStringLiteral("第 5-2 页"));
    EXPECT_FALSE(PageNumberText(QStringLiteral("`PAGENUMX"), 2, 5));
    EXPECT_TRUE(IsPageNumberTag(QStringLiteral("`PageNumX")));
    EXPECT_TRUE(IsSumTag(QStringLiteral("`sum(1)")));
    EXPECT_FALSE(IsSumTag(QStringLiteral("`SUMPAGE(1)")));
    EXPECT_TRUE(IsPageSumTag(QStringLiteral("`SumPage(1)")));
}

TEST(ReportRunTimeTextTest, SumsFormatAndPrompt) {
    // Template column n reads sums[n-1]. For example, `SUM(2) is sums[1], which is 10.50, and
    // `SUM(2+3-4) is 10.50 + 3.00 - 0.50 = 13 with the empty format. `SUM(7+8) adds 9999999999999
    // and -1 cents, and `SUMPAGE(10-8) subtracts -1 cent, so it ends in .24.
    TColumnSums sums{};
    sums[1] = sys::Money::FromCents(1050);
    sums[2] = sys::Money::FromCents(300);
    sums[3] = sys::Money::FromCents(50);
    sums[6] = sys::Money::FromCents(9999999999999);
    sums[7] = sys::Money::FromCents(-1);
    sums[40] = sys::Money::FromCents(100);
    sums[9] = sys::Money::FromCents(1500000000134723);
    const struct {
        const char* text;
        const char* format;
        bool pageSum;
        const char* expected;
        const char* prompt;
    } cases[] = {
        {"`SUM(2)", "0.00", false, "10.50", ""},
        {"`SUM(2+3-4)", "", false, "13", ""},
        {"`SUMPAGE( 2 - 3 )", "0.0", true, "7.5", ""},
        {"`SUM(41)", "0", false, "1", ""},
        {"`SUM(42)", "", false, "0", ""},
        {"`SUM(5)", "", false, "0", ""},
        {"`SUMPAGE(5)", "", true, "", ""},
        {"`SUM(2)", "大写金额", false, "壹拾元伍角整", ""},
        {"`SUM(7)", "大写金额", false, "玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", ""},
        {"`SUM(7+8)", "大写金额", false, "玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角捌分",
         ""},
        {"`SUM(7+8)", "#,##0.00", false, "99,999,999,999.98", ""},
        {"`SUM(8)", "大写金额", false, "负零壹分", ""},
        {"`SUM(8)", "0.00", false, "-0.01", ""},
        {"`SUM(10)", "#,##0.00", false, "15,000,000,001,347.23", ""},
        {"`SUMPAGE(10-8)", "", true, "15000000001347.24", ""},
        {"`SUM(0+2)", "", false, "10.5", "提示信息|模板中`SumAll()括号内参数不应为零"},
        {"`SUMPAGE(0)", "", true, "", "提示信息|模板中`Sumpage()括号内参数不应为零"},
        {"`SUM(2", "", false, "0", "提示信息|统计时发生错误，请检查`SumAll()设置是否正确"},
        {"`SUMPAGE(2", "", true, "", "提示信息|统计时发生错误，请检查`Sumpage()设置是否正确"},
        {"`SUM(2*3)", "", false, "0", "提示信息|统计时发生错误，请检查`SumAll()设置是否正确"},
        {"`SUM()", "", false, "0", "提示信息|统计时发生错误，请检查`SumAll()设置是否正确"},
    };
    // Each case gets its own recorder, so prompts never carry over from one case to the next. In
    // these cases a zero or missing value gives 0 for `SUM but empty text for `SUMPAGE, and a zero
    // term or a malformed expression adds one prompt.
    for (const auto& c : cases) {
        PromptRecorder prompts;
        EXPECT_EQ(SumText(QString::fromUtf8(c.text), sums, QString::fromUtf8(c.format), c.pageSum),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.format;
        EXPECT_EQ(prompts.Texts.join(u'\n'), QString::fromUtf8(c.prompt)) << c.text;
    }
}

} // namespace
} // namespace kx
