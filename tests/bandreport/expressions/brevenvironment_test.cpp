/*
 * Checks TBREvEnvironment, the report-level table of functions. Definitions are keyed by
 * upper-cased name. CompileAll raises a compile count and ReleaseAll lowers it, and while the
 * table is compiled its constants can be rewritten in place. Lookups fall back to the global
 * report environment. Results are compared through the evaluate.h helpers, which show a value as
 * its kind followed by its text. Each test that compiles ends with a matching ReleaseAll, so the
 * table is left uncompiled.
 */
#include "bandreport/expressions/brevenvironment.h"

#include "bandreport/expressions/brevaluator.h"
#include "evaluate.h"
#include "platform/ui/application.h"

#include <QDate>

#include <gtest/gtest.h>

namespace kx {
namespace {

using test::Describe;
using test::Evaluate;

// The report's own functions, as a report defines them.
class ReportFunctions : public ::testing::Test {
protected:
    // Each body is a bare literal, so after CompileAll each function has a constant element that
    // the tests can find and overwrite.
    void SetUp() override {
        functions.DefineFunction(QStringLiteral("PageNumber"), QStringLiteral("0"));
        functions.DefineFunction(QStringLiteral("ColumnNumber"), QStringLiteral("0"));
        functions.DefineFunction(QStringLiteral("ReportTitle"), QStringLiteral("''"));
    }
    TBREvEnvironment functions;
};

TEST_F(ReportFunctions, NamesAreUpperCaseInDefinitionOrder) {
    // A second definition that differs only in case is ignored: the name keeps its first place and
    // its first body. FunctionText finds the name under any case.
    functions.DefineFunction(QStringLiteral("reporttitle"), QStringLiteral("'other'"));
    EXPECT_EQ(functions.Names(), QStringList({"PAGENUMBER", "COLUMNNUMBER", "REPORTTITLE"}));
    EXPECT_EQ(functions.FunctionText(QStringLiteral("ReportTitle")), QStringLiteral("''"));
}

TEST_F(ReportFunctions, ConstantsAreRewrittenWhileCompiled) {
    // FindConstantElement returns an element only while the table is compiled, so CompileAll must
    // come first; the lookup ignores case.
    functions.CompileAll();
    TBREvEnvironment::StoreIntegerConstant(
        functions.FindConstantElement(QStringLiteral("pagenumber")), 5);
    TBREvEnvironment::StoreStringConstant(
        functions.FindConstantElement(QStringLiteral("REPORTTITLE")), QStringLiteral("部门表"));
    // Later evaluations read the stored 5, so 5+1 gives 6, and EvaluateFunction reads the same
    // element.
    EXPECT_EQ(Evaluate(QStringLiteral("PAGENUMBER+1"), &functions), "INTEGER 6");
    EXPECT_EQ(Evaluate(QStringLiteral("ReportTitle+'!'"), &functions), "STRING 部门表!");
    EXPECT_EQ(Describe(functions.EvaluateFunction(QStringLiteral("PageNumber"))), "INTEGER 5");

    // A constant of the wrong class is left alone.
    TBREvEnvironment::StoreStringConstant(
        functions.FindConstantElement(QStringLiteral("PAGENUMBER")), QStringLiteral("x"));
    TBREvEnvironment::StoreResultConstant(
        functions.FindConstantElement(QStringLiteral("REPORTTITLE")), TBREvValue::FromInteger(1));
    // Both rejected stores keep the earlier values, so STR(5) is joined to the title stored above.
    EXPECT_EQ(Evaluate(QStringLiteral("STR(PAGENUMBER)+REPORTTITLE"), &functions),
              "STRING 5部门表");
    // Balances the single CompileAll above.
    functions.ReleaseAll();
}

TEST_F(ReportFunctions, CompiledUntilTheLastReleaseBalancesTheCompiles) {
    // Before any compile there is no constant element to find.
    EXPECT_EQ(functions.FindConstantElement(QStringLiteral("PAGENUMBER")), nullptr);
    functions.CompileAll();
    functions.CompileAll();
    // Two compiles need two releases: after only one, the table is still compiled and its
    // constants can still be found.
    functions.ReleaseAll();
    EXPECT_TRUE(functions.IsCompiled());
    EXPECT_NE(functions.FindConstantElement(QStringLiteral("PAGENUMBER")), nullptr);
    functions.ReleaseAll();
    EXPECT_FALSE(functions.IsCompiled());
    EXPECT_EQ(functions.FindConstantElement(QStringLiteral("PAGENUMBER")), nullptr);
    // A release beyond the count leaves the table uncompiled rather than failing.
    functions.ReleaseAll();
    EXPECT_FALSE(functions.IsCompiled());
}

TEST_F(ReportFunctions, FunctionDefinedWhileCompiledIsCompiledAtOnce) {
    functions.CompileAll();
    // A body defined while the table is compiled is compiled on the spot. It reads PAGENUMBER's
    // constant 0, so 0*2+1 gives 1.
    functions.DefineFunction(QStringLiteral("Twice"), QStringLiteral("PAGENUMBER*2+1"));
    EXPECT_EQ(Describe(functions.EvaluateFunction(QStringLiteral("TWICE"))), "INTEGER 1");
    // An undefined name yields an error value whose text is empty.
    EXPECT_EQ(Describe(functions.EvaluateFunction(QStringLiteral("NOPE"))), "ERROR ");
    functions.ReleaseAll();
}

TEST_F(ReportFunctions, ReferenceToARemovedFunctionReadsAsUnknown) {
    functions.CompileAll();
    TBREvaluator evaluator;
    evaluator.SetEnvironment(&functions);
    // The evaluator is compiled against ColumnNumber before the function is removed. The missing
    // definition is found only when ComputeResult runs, and the error names it in upper case.
    evaluator.Compile(QStringLiteral("ColumnNumber"));
    // Removal matches the name regardless of case.
    functions.RemoveFunction(QStringLiteral("columnnumber"));
    EXPECT_EQ(Describe(evaluator.ComputeResult()), "ERROR Unknown function : COLUMNNUMBER");
    EXPECT_EQ(functions.Names(), QStringList({"PAGENUMBER", "REPORTTITLE"}));
    functions.ReleaseAll();
}

TEST(BREvEnvironmentTest, RecursiveReferencesAreRefused) {
    TBREvEnvironment functions;
    // A and B refer to each other, and C refers to itself; both shapes of cycle must end in the
    // recursion error instead of looping.
    functions.DefineFunction(QStringLiteral("A"), QStringLiteral("B+1"));
    functions.DefineFunction(QStringLiteral("B"), QStringLiteral("A*2"));
    functions.DefineFunction(QStringLiteral("C"), QStringLiteral("C"));
    functions.CompileAll();
    EXPECT_EQ(Describe(functions.EvaluateFunction(QStringLiteral("A"))),
              "ERROR Recursive calls not allowed");
    EXPECT_EQ(Evaluate(QStringLiteral("C"), &functions), "ERROR Recursive calls not allowed");
    // The guard is lifted once the evaluation is over.
    EXPECT_EQ(Evaluate(QStringLiteral("TYPEOF(B)"), &functions), "STRING ERROR");
    functions.ReleaseAll();
}

TEST(BREvEnvironmentTest, GlobalFunctionsAreReachedFromEveryExpression) {
    TBREvEnvironment functions;
    functions.DefineFunction(QStringLiteral("AppName"), QStringLiteral("'mine'"));
    functions.CompileAll();
    // With no environment, the helper evaluates against the global functions alone, so AppName
    // there is the application title.
    const std::string name = ui::ApplicationTitle().toStdString();
    EXPECT_EQ(Evaluate(QStringLiteral("AppName")), "STRING " + name);
    // A local definition of the same name takes precedence over the global one.
    EXPECT_EQ(Evaluate(QStringLiteral("APPNAME"), &functions), "STRING mine");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // AppStartDate is not defined locally and is reached through the global table. The comparison
    // with today holds only when the application start and the check fall on the same day.
    EXPECT_EQ(Evaluate(QStringLiteral("AppStartDate"), &functions),
              "STRING " + today.toStdString());
    // The global table lists its names upper-cased in definition order, and the local AppName is
    // not added to it.
    EXPECT_EQ(GlobalReportEnvironment().Names(),
              QStringList({"APPSTARTTIME", "APPSTARTDATE", "APPNAME"}));
    functions.ReleaseAll();
}

} // namespace
} // namespace kx
