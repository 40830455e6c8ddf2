/*
 * Checks four things about the employee list: the SELECT text it builds, the column set built from
 * the field definition rows, the field order taken from those columns, and the next order number
 * read from the database. Only OrderNumbersCountAsNumbers needs a database; it opens one through
 * test::OpenDataFolder and inserts rows before asking for the next number.
 */
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "staff/employees/employeelist.h"
#include "tests/core/programfixture.h"

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

// The cases pin the joining rules. An empty find and subtree give no WHERE, and either one alone
// follows WHERE. When both are given they are joined by AND, with the find clause first. The
// doubled spaces come from the builder and must match exactly.
TEST(EmployeeList, SelectText) {
    const struct {
        const char* find;
        const char* subtree;
        const char* expected;
    } cases[] = {
        {"", "", "SELECT * FROM KX_EMPLOYEE_TABLE  ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"},
        {"(EMPLOYEE_NAME = '李四')", "",
         "SELECT * FROM KX_EMPLOYEE_TABLE  WHERE (EMPLOYEE_NAME = '李四') ORDER BY "
         "EMPLOYEE_ID,EMPLOYEE_NAME"},
        {"", " SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001'",
         "SELECT * FROM KX_EMPLOYEE_TABLE  WHERE  SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001' "
         "ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"},
        {"(EMPLOYEE_NAME = '李四')", " SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001'",
         "SELECT * FROM KX_EMPLOYEE_TABLE  WHERE (EMPLOYEE_NAME = '李四') AND  "
         "SUBSTRING(COMPANY_ID FROM 1  FOR  3) = '001' ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmployeeListSelect(QString::fromUtf8(c.find), QString::fromUtf8(c.subtree),
                                     kDefaultEmployeeOrder),
                  QString::fromUtf8(c.expected));
}

TEST(EmployeeList, ColumnsOfTheDefaultRows) {
    // BuildEmployeeColumns fills the shared AppFieldCaptions, so clearing it first makes the
    // lookup at the end depend on this build alone.
    AppFieldCaptions.clear();
    // An empty row set still yields the full default columns: 21 fields, 19 of them visible, since
    // the joined captions list 19 names.
    const TEmployeeColumns columns = BuildEmployeeColumns({});
    QStringList captions;
    for (const TFieldsData& rule : columns.Fields)
        if (rule.Visible)
            captions.append(rule.DisplayLabel);
    EXPECT_EQ(captions.join(','),
              "员工编号,员工姓名,任职部门,性别,出生日期,身份证号,文化水平,技术职称,工作职务,"
              "任职日期,联系电话,养老保险,医疗保险,备注,建档人员,建档日期,修改人员,修改日期,"
              "排列序号");
    // Field 0 carries the footer label, field 1 counts the rows, and numeric field 11 sums with
    // type letter N.
    EXPECT_EQ(columns.Fields.Count(), 21);
    EXPECT_EQ(columns.Fields[0].FooterValue, "合计:");
    EXPECT_EQ(columns.Fields[1].FooterValue, "@Count");
    EXPECT_EQ(columns.Fields[11].FooterValue, "@Sum");
    EXPECT_EQ(columns.Fields[11].TypeCode, "N");
    EXPECT_EQ(columns.Fields[4].TypeCode, "D");
    EXPECT_EQ(columns.Fields[3].DisplayWidth, 4);
    // The department column has no find kind, which matches the '-' the seeded table stores for
    // it.
    EXPECT_TRUE(columns.Fields[2].FindKind.isEmpty());
    EXPECT_EQ(columns.Fields[3].FindKind, "DT");
    EXPECT_TRUE(columns.Fields[18].Required);
    EXPECT_FALSE(columns.Fields[18].Visible); // the record id
    EXPECT_EQ(columns.Sort.Captions, QStringList({"排列序号", "员工编号", "员工姓名", "出生日期",
                                                  "任职日期", "养老保险", "医疗保险"}));
    EXPECT_EQ(columns.Sort.Fields.first(), "EMPLOYEE_ORDER_ID,EMPLOYEE_ID");
    // ASSERT rather than EXPECT, so that the indexes 13 and 14 below are never read past the end.
    ASSERT_EQ(columns.PrintFields.size(), 38u);
    EXPECT_EQ(columns.PrintFields[13].FieldName, "EMPLOYEE_TEXT_NOTE");
    EXPECT_EQ(columns.PrintFields[13].DataSetName, "M");
    EXPECT_TRUE(columns.PrintFields[14].FieldName.isEmpty());
    // The caption map is keyed by column name as a side effect of building the columns.
    EXPECT_EQ(AppFieldCaptions.value("EMPLOYEE_TEXT_FIELD3"), "文化水平");
}

TEST(EmployeeList, FieldOrderFollowsTheFieldRules) {
    // The 33 names cover the visible definitions, the audit columns and the keys, in the order the
    // rules give.
    const QStringList order =
        EmployeeFieldOrder(BuildEmployeeColumns(DefaultEmployeeFieldRows()).Fields);
    EXPECT_EQ(order.mid(0, 4), QStringList({"EMPLOYEE_ID", "EMPLOYEE_NAME", "COMPANY_DEPT_NAME",
                                            "EMPLOYEE_TEXT_FIELD1"}));
    EXPECT_EQ(order.size(), 33);
    EXPECT_EQ(order[13], "EMPLOYEE_TEXT_NOTE");
    // The audit columns and the order number follow the definitions as the
    // rules list them, not as the table stores them.
    EXPECT_EQ(order.mid(14, 7),
              QStringList({"CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE",
                           "EMPLOYEE_RECORD_ID", "COMPANY_ID", "EMPLOYEE_ORDER_ID"}));
}

// Order numbers are text; they must keep rising past 9.
TEST(EmployeeList, OrderNumbersCountAsNumbers) {
    // The fresh data folder has no employees, so the first number is "1".
    test::OpenDataFolder data;
    EXPECT_EQ(NextEmployeeOrderId(), "1");
    // The numbers are stored as text. A text maximum of "9", "10" and "2" is "9", which would give
    // "10"; the expected "11" shows the highest value is taken as a number and then increased by
    // one.
    for (const char* order : {"9", "10", "2"})
        ASSERT_TRUE(ExecSqlText(
            kDatabaseName, QStringLiteral("INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, "
                                          "EMPLOYEE_RECORD_ID, EMPLOYEE_ID, EMPLOYEE_ORDER_ID) "
                                          "VALUES ('001', '%1', '%1', '%1')")
                               .arg(QString::fromLatin1(order))));
    EXPECT_EQ(NextEmployeeOrderId(), "11");
}

} // namespace
} // namespace kx::staff
