// Which departments may be added below a node and which may be deleted.

#include "staff/departments/deptrules.h"

#include "core/sqlfunctions.h"
#include "tests/core/programfixture.h"

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

// Needs only a data folder, because the rules are plain functions over the department and employee
// tables.
class DeptRulesTest : public ::testing::Test {
protected:
    static void Exec(const QString& sql) { ASSERT_TRUE(ExecSqlText(kDatabaseName, sql)); }
    test::OpenDataFolder data_;
};

TEST_F(DeptRulesTest, TheTreeStopsAtTheFourthLevelAndTheThousandthChild) {
    // Each case pairs a parent code with its level and with the refusal for adding below it; an
    // empty refusal means adding is allowed.
    const struct {
        const char* parent;
        int level;
        const char* refusal;
    } cases[] = {{"G001", 0, ""},
                 {"001", 1, ""},
                 {"001002", 2, ""},
                 {"001002003", 3, ""},
                 {"001002003004", 4, "部门只能有四级"}};
    for (const auto& c : cases) {
        // The level is one per three-digit group, with 0 for the root. 001002003 has three groups,
        // so a child at level 4 may still be added; below 001002003004 it may not.
        EXPECT_EQ(DeptLevel(c.parent), c.level) << c.parent;
        EXPECT_EQ(AddDeptRefusal(c.parent), QString::fromUtf8(c.refusal)) << c.parent;
    }
    // A single child coded 999 fills the root even though it is the only child, so the limit
    // follows the highest code. 005998 under 005 still leaves one code free.
    Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
         "('999', 'G001', '满', 999), ('005998', '005', '差一', 998)");
    EXPECT_EQ(AddDeptRefusal("G001"), "同一级最多只能有999个部门，不能再增加");
    EXPECT_EQ(AddDeptRefusal("005"), "");
}

TEST_F(DeptRulesTest, OnlyAnUnusedLeafDepartmentMayBeDeleted) {
    // The doubled quote in O''Brien部 is SQL's escape for a single quote.
    Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
         "('G001', 'G002', '公司', 1), ('001', 'G001', '财务部', 1), "
         "('001001', '001', '出纳组', 1), ('002', 'G001', '销售部', 2), "
         "('003', 'G001', 'O''Brien部', 3)");
    Exec("INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
         "EMPLOYEE_NAME) VALUES ('002', '070305101010', '00001', '张三')");
    const struct {
        const char* code;
        const char* refusal;
    } cases[] = {{"G001", "根节点不能删除"},
                 {"001", "请先删除该部门的下级部门"},
                 {"002", "员工数据库中有对该记录的引用,记录不能删除"},
                 {"001001", ""},
                 {"003", ""},
                 {"x' OR '1'='1", ""}};
    // The root, a department with a child and a department with an employee are refused. The leaf
    // 001001, 003 with a quote in its name, and a code that names no row all get an empty refusal.
    for (const auto& c : cases)
        EXPECT_EQ(DeleteDeptRefusal(c.code), QString::fromUtf8(c.refusal)) << c.code;
}

// A code is compared as text: quotes, backslashes, wildcards, a second
// statement, Chinese and a trailing blank count its own rows and no other's.
TEST_F(DeptRulesTest, AwkwardCodesCountTheirOwnRowsOnly) {
    // Each code gets a child coded code + 998 that holds one employee, so every code has exactly
    // one child and every child one employee.
    const QStringList codes = {"O'N", "O''N", "a\\b", "5%_", "5ab", "x';DELETE--", "部'门", "t "};
    for (int i = 0; i < codes.size(); ++i) {
        // QuotedStr turns each code into a SQL literal, and || '998' builds the child's code
        // inside the statement.
        const QString code = QuotedStr(codes[i]);
        Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, "
                            "ORDER_ID) VALUES (%1, 'G001', 'd', %2), (%1 || '998', %1, 'c', 1)")
                 .arg(code)
                 .arg(i + 1));
        Exec("INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
             "EMPLOYEE_NAME) VALUES (" +
             code + " || '998', " + QString::number(i) + ", " + QString::number(i) + ", 'e')");
    }
    for (const QString& code : codes) {
        // Each parent is refused because of its child and each child because of its employee,
        // while adding under a parent is allowed because 998 leaves room.
        EXPECT_EQ(DeleteDeptRefusal(code), "请先删除该部门的下级部门") << code.toStdString();
        EXPECT_EQ(DeleteDeptRefusal(code + "998"), "员工数据库中有对该记录的引用,记录不能删除")
            << code.toStdString();
        EXPECT_EQ(AddDeptRefusal(code), "") << code.toStdString();
    }
    Exec("DELETE FROM KX_EMPLOYEE_TABLE WHERE COMPANY_ID = 'O''N998'");
    Exec("DELETE FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = 'O''N'");
    // With its child and employee gone, O'N may be deleted, while O''N keeps its own child, so the
    // two codes are not confused.
    EXPECT_EQ(DeleteDeptRefusal("O'N"), "");
    EXPECT_EQ(DeleteDeptRefusal("O''N"), "请先删除该部门的下级部门");
    Exec("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
         "('5%_999', '5%_', 'f', 2)");
    // 5%_999 fills 5%_, but 5ab, which % and _ would match as a LIKE pattern, keeps its room.
    EXPECT_EQ(AddDeptRefusal("5%_"), "同一级最多只能有999个部门，不能再增加");
    EXPECT_EQ(AddDeptRefusal("5ab"), "");
}

} // namespace
} // namespace kx::staff
