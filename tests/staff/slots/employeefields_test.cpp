/*
 * Checks the slot table that maps the slot dialog's category names to employee columns and back,
 * the per-column defaults for type, find kind and widths, the mapping of type names to one-letter
 * codes and of categories to input mode rules, and the one-time seeding of the definition table.
 * The first three tests are pure lookups; the last opens a data folder and reads
 * SYS_EMPLOYEE_FIELD_TABLE back as one string in rowid order.
 */
#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "staff/slots/employeefields.h"
#include "tests/core/programfixture.h"

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

TEST(EmployeeFields, CategoriesMapToColumnsBothWays) {
    const QStringList categories = EmployeeFieldSlots().Names();
    // 25 names: text categories 1 to 12 at indexes 0 to 11, dates 1 to 4 at 12 to 15, numbers 1 to
    // 6 at 16 to 21, then the three key categories.
    ASSERT_EQ(categories.size(), 25);
    EXPECT_EQ(categories.first(), "1字符字段");
    EXPECT_EQ(categories[12], "1日期字段");
    EXPECT_EQ(categories[16], "1数据字段");
    EXPECT_EQ(categories.mid(22), QStringList({"编号字段", "名称字段", "备注字段"}));
    const struct {
        const char* category;
        const char* column;
    } cases[] = {
        {"1字符字段", "EMPLOYEE_TEXT_FIELD1"},   {"12字符字段", "EMPLOYEE_TEXT_FIELD12"},
        {"2日期字段", "EMPLOYEE_DATE_FIELD2"},   {"4日期字段", "EMPLOYEE_DATE_FIELD4"},
        {"6数据字段", "EMPLOYEE_NUMBER_FIELD6"}, {"编号字段", "EMPLOYEE_ID"},
        {"名称字段", "EMPLOYEE_NAME"},           {"备注字段", "EMPLOYEE_TEXT_NOTE"},
    };
    for (const auto& c : cases) {
        // Each pair is checked both ways: category to column through CategoryToColumn, and column
        // back to the slot's Name through ByColumn.
        EXPECT_EQ(CategoryToColumn(QString::fromUtf8(c.category)), c.column) << c.category;
        EXPECT_EQ(EmployeeFieldSlots().ByColumn(QString::fromLatin1(c.column))->Name,
                  QString::fromUtf8(c.category));
    }
    // A number past its group's count, an empty name or a name without a number all map to no
    // column.
    for (const char* other : {"13字符字段", "5日期字段", "", "字符字段"})
        EXPECT_TRUE(CategoryToColumn(QString::fromUtf8(other)).isEmpty()) << other;
    // A column with no category, such as the department, has no slot, and ByColumn returns
    // nullptr.
    EXPECT_EQ(EmployeeFieldSlots().ByColumn("COMPANY_DEPT_NAME"), nullptr);
}

TEST(EmployeeFields, ColumnDefaults) {
    const struct {
        const char* column;
        const char* type;
        const char* find;
        int displayWidth;
        int width;
    } cases[] = {
        {"EMPLOYEE_ID", "String", "T", 13, 20},
        {"EMPLOYEE_NAME", "String", "T", 20, 20},
        {"EMPLOYEE_DATE_FIELD4", "Date", "D", 10, 0},
        {"EMPLOYEE_TEXT_FIELD12", "String", "T", 20, 50},
        {"EMPLOYEE_TEXT_NOTE", "String", "T", 80, 160},
        {"EMPLOYEE_NUMBER_FIELD1", "Float", "T", 10, 0},
    };
    for (const auto& c : cases) {
        const auto defaults = GetColumnDefaults(QString::fromLatin1(c.column));
        // The ASSERT stops the case before the result is dereferenced when a column has no
        // defaults.
        ASSERT_TRUE(defaults) << c.column;
        EXPECT_EQ(defaults->FieldType, c.type) << c.column;
        EXPECT_EQ(defaults->FindType, c.find) << c.column;
        EXPECT_EQ(defaults->DisplayWidth, c.displayWidth) << c.column;
        EXPECT_EQ(defaults->FieldWidth, c.width) << c.column;
    }
    // An unknown column, one past the highest numbered column of its kind, and an empty name all
    // give no defaults.
    for (const char* none :
         {"COMPANY_DEPT_NAME", "EMPLOYEE_TEXT_FIELD13", "EMPLOYEE_DATE_FIELD5", ""})
        EXPECT_FALSE(GetColumnDefaults(QString::fromLatin1(none))) << none;
}

TEST(EmployeeFields, TypeLettersAndInputModes) {
    // String and Memo map to C, Integer and Float to N, and Date to D.
    EXPECT_EQ(FieldTypeLetter("String"), "C");
    EXPECT_EQ(FieldTypeLetter("Integer"), "N");
    EXPECT_EQ(FieldTypeLetter("Float"), "N");
    EXPECT_EQ(FieldTypeLetter("Date"), "D");
    EXPECT_EQ(FieldTypeLetter("Memo"), "C");
    using fieldslots::ModeRuleForText;
    using fieldslots::TModeRule;
    const fieldslots::TSlotTable& table = EmployeeFieldSlots();
    // A date category gives the Chosen rule, while number and key categories give Typed. A text
    // category and an unknown name both give Free.
    EXPECT_EQ(ModeRuleForText(table, "3日期字段"), TModeRule::Chosen);
    EXPECT_EQ(ModeRuleForText(table, "2数据字段"), TModeRule::Typed);
    for (const char* key : {"编号字段", "名称字段", "备注字段"})
        EXPECT_EQ(ModeRuleForText(table, QString::fromUtf8(key)), TModeRule::Typed) << key;
    EXPECT_EQ(ModeRuleForText(table, "5字符字段"), TModeRule::Free);
    EXPECT_EQ(ModeRuleForText(table, "随便"), TModeRule::Free);
}

TEST(EmployeeFields, AnEmptyTableIsSeededOnceWithTheFourteenRows) {
    test::OpenDataFolder data;
    // Seeding writes only into an empty table, so the second call reports false and adds nothing.
    ASSERT_TRUE(SeedDefaultEmployeeFields());
    EXPECT_FALSE(SeedDefaultEmployeeFields());
    // The 14 rows have orders 0 to 12 and then 22 for the note. A '-' marks a null find or order
    // type; the order type is set only on the ID, the name, the dates and the numbers. Dates and
    // floats store width 0.
    EXPECT_EQ(GetSqlFirstValue(
                  kDatabaseName,
                  "SELECT group_concat(FIELD_ORDER||':'||FIELD_NAME||':'||FIELD_DISPLAY_NAME||':'||"
                  "FIELD_TYPE||':'||ifnull(FIELD_FIND_TYPE,'-')||':'||FIELD_WIDTH||':'||"
                  "FIELD_DISPLAY_WIDTH||':'||ifnull(FIELD_ORDER_TYPE,'-'), ' ') FROM (SELECT * "
                  "FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY rowid)"),
              "0:EMPLOYEE_ID:员工编号:String:T:13:10:是 1:EMPLOYEE_NAME:员工姓名:String:T:20:10:是 "
              "2:COMPANY_DEPT_NAME:任职部门:String:-:120:20:- "
              "3:EMPLOYEE_TEXT_FIELD1:性别:String:DT:50:4:- "
              "4:EMPLOYEE_DATE_FIELD1:出生日期:Date:D:0:10:是 "
              "5:EMPLOYEE_TEXT_FIELD2:身份证号:String:T:50:20:- "
              "6:EMPLOYEE_TEXT_FIELD3:文化水平:String:DT:50:20:- "
              "7:EMPLOYEE_TEXT_FIELD4:技术职称:String:DT:50:20:- "
              "8:EMPLOYEE_TEXT_FIELD5:工作职务:String:DT:50:20:- "
              "9:EMPLOYEE_DATE_FIELD2:任职日期:Date:D:0:10:是 "
              "10:EMPLOYEE_TEXT_FIELD6:联系电话:String:T:50:20:- "
              "11:EMPLOYEE_NUMBER_FIELD1:养老保险:Float:T:0:10:是 "
              "12:EMPLOYEE_NUMBER_FIELD2:医疗保险:Float:T:0:10:是 "
              "22:EMPLOYEE_TEXT_NOTE:备注:String:T:160:80:-");
}

} // namespace
} // namespace kx::staff
