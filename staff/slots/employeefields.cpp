/*
 * Holds the employee field slot table, reads and seeds the definition rows of
 * SYS_EMPLOYEE_FIELD_TABLE, and answers look-ups by category, column and slot. MakeTable builds
 * the slot table once, cached by EmployeeFieldSlots, and CategoryToColumn, KeyColumnSlot and
 * GetColumnDefaults all search that copy. DefaultEmployeeFieldRows is a cached list too, used for
 * seeding an empty table and by BuildEmployeeColumns when no rows are read. Width, display width
 * and order are read back through NumberTextToFloat.
 */
#include "staff/slots/employeefields.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "core/textfunctions.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"

#include <algorithm>

namespace kx::staff {
namespace {

constexpr int kTextColumns = 12;
constexpr int kDateColumns = 4;
constexpr int kNumberColumns = 6;

// kString is the stored type of the text and key categories, kTyped the find type of the text,
// number and key categories.
const QString kString = QStringLiteral("String");
const QString kTyped = QStringLiteral("T");

using fieldslots::TModeRule;
using fieldslots::TSlotCategory;
using fieldslots::TSlotTable;

// Non-key categories carry key slot 0 and no refusal text, which KeyColumnSlot reports as not a
// key.
TSlotCategory Category(const QString& name, const QString& column, const QString& type, int width,
                       int displayWidth, const QString& findType, TModeRule onChoose,
                       TModeRule onOpen) {
    return {name, column, type, width, displayWidth, findType, onChoose, onOpen, 0, {}};
}

// Key categories are strings, typed both when chosen and when opened; the refusal is the given
// text followed by the category name in double quotes.
TSlotCategory KeyCategory(const char* name, const QString& column, int width, int displayWidth,
                          int slot, const char* refusal) {
    TSlotCategory key = Category(QString::fromUtf8(name), column, kString, width, displayWidth,
                                 kTyped, TModeRule::Typed, TModeRule::Typed);
    key.KeySlot = slot;
    key.KeyRefusal = QString::fromUtf8(refusal) + '"' + key.Name + '"';
    return key;
}

// List order: 12 text categories (width 50, shown 20), 4 date (shown 10, date find), 6 number
// (shown 10), then the number, name and note keys, 25 in all.
TSlotTable MakeTable() {
    TSlotTable table;
    table.Table = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
    QList<TSlotCategory>& list = table.Categories;
    for (int n = 1; n <= kTextColumns; ++n)
        list.append(Category(QStringLiteral("%1字符字段").arg(n),
                             QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n), kString, 50, 20,
                             kTyped, TModeRule::Free, TModeRule::Free));
    for (int n = 1; n <= kDateColumns; ++n)
        list.append(Category(QStringLiteral("%1日期字段").arg(n),
                             QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n), QStringLiteral("Date"),
                             0, 10, QStringLiteral("D"), TModeRule::Chosen, TModeRule::Kept));
    for (int n = 1; n <= kNumberColumns; ++n)
        list.append(Category(
            QStringLiteral("%1数据字段").arg(n), QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(n),
            QStringLiteral("Float"), 0, 10, kTyped, TModeRule::Typed, TModeRule::Free));
    list.append(KeyCategory("编号字段", kEmployeeId, 20, 13, kIdSlot, "第一个字段才能是"));
    list.append(KeyCategory("名称字段", kEmployeeName, 20, 20, kNameSlot, "第二个字段才能是"));
    list.append(KeyCategory("备注字段", kEmployeeNote, 160, 80, kNoteSlot, "最后一个字段才能是"));
    return table;
}

QString Text(const db::TDataSet& rows, const char* column) {
    // The column must be in the data set, as the returned field pointer is used without a check.
    return rows.FieldByName(QString::fromLatin1(column))->AsString();
}

double Number(const db::TDataSet& rows, const char* column) {
    return NumberTextToFloat(Text(rows, column));
}

// An empty find or sort type is stored as NULL.
TBoundSql InsertSql(const TEmployeeFieldRow& row) {
    const auto optional = [](const QString& text) {
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    // Named parameters carry every value; the slot number goes into FIELD_ORDER, which
    // kFieldSelect sorts by.
    return {QStringLiteral("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE(FIELD_NAME,FIELD_DISPLAY_NAME,"
                           "FIELD_TYPE,FIELD_FIND_TYPE,FIELD_WIDTH,FIELD_DISPLAY_WIDTH,FIELD_ORDER,"
                           "FIELD_ORDER_TYPE) VALUES(:NAME,:DISPLAY_NAME,:TYPE,:FIND_TYPE,:WIDTH,"
                           ":DISPLAY_WIDTH,:SLOT,:ORDER_TYPE)"),
            {{QStringLiteral("NAME"), row.FieldName},
             {QStringLiteral("DISPLAY_NAME"), row.DisplayName},
             {QStringLiteral("TYPE"), row.FieldType},
             {QStringLiteral("FIND_TYPE"), optional(row.FindType)},
             {QStringLiteral("WIDTH"), row.FieldWidth},
             {QStringLiteral("DISPLAY_WIDTH"), row.DisplayWidth},
             {QStringLiteral("SLOT"), row.Order},
             {QStringLiteral("ORDER_TYPE"), optional(row.OrderType)}}};
}

} // namespace

TEmployeeFieldRows ReadEmployeeFieldRows(db::TDataSet& rows) {
    TEmployeeFieldRows list;
    // Starts at the first row whatever the current position, then takes exactly RecordCount rows,
    // one Next per row.
    rows.First();
    const int count = rows.RecordCount();
    for (int i = 0; i < count; ++i) {
        // Brace order follows TEmployeeFieldRow: name, caption, type, find type, width, display
        // width, order, order type.
        list.append({Text(rows, "FIELD_NAME"), Text(rows, "FIELD_DISPLAY_NAME"),
                     Text(rows, "FIELD_TYPE"), Text(rows, "FIELD_FIND_TYPE"),
                     Number(rows, "FIELD_WIDTH"), Number(rows, "FIELD_DISPLAY_WIDTH"),
                     Number(rows, "FIELD_ORDER"), Text(rows, "FIELD_ORDER_TYPE")});
        rows.Next();
    }
    return list;
}

const TEmployeeFieldRows& DefaultEmployeeFieldRows() {
    // These locals matter only to the static list's first initialisation; later calls return that
    // same list.
    const QString date = QStringLiteral("Date");
    const QString fl = QStringLiteral("Float");
    const QString chosen = QStringLiteral("DT");
    const QString dateFind = QStringLiteral("D");
    // The department row has no find type, so it gets no entry editor; the orders run 0 to 12,
    // then 22 for the note.
    static const TEmployeeFieldRows rows = {
        {kEmployeeId, QStringLiteral("员工编号"), kString, kTyped, 13, 10, 0, kSortFlagYes},
        {kEmployeeName, QStringLiteral("员工姓名"), kString, kTyped, 20, 10, 1, kSortFlagYes},
        {kDeptNameColumn, QStringLiteral("任职部门"), kString, {}, 120, 20, 2, {}},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD1"),
         QStringLiteral("性别"),
         kString,
         chosen,
         50,
         4,
         3,
         {}},
        {QStringLiteral("EMPLOYEE_DATE_FIELD1"), QStringLiteral("出生日期"), date, dateFind, 0, 10,
         4, kSortFlagYes},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD2"),
         QStringLiteral("身份证号"),
         kString,
         kTyped,
         50,
         20,
         5,
         {}},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD3"),
         QStringLiteral("文化水平"),
         kString,
         chosen,
         50,
         20,
         6,
         {}},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD4"),
         QStringLiteral("技术职称"),
         kString,
         chosen,
         50,
         20,
         7,
         {}},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD5"),
         QStringLiteral("工作职务"),
         kString,
         chosen,
         50,
         20,
         8,
         {}},
        {QStringLiteral("EMPLOYEE_DATE_FIELD2"), QStringLiteral("任职日期"), date, dateFind, 0, 10,
         9, kSortFlagYes},
        {QStringLiteral("EMPLOYEE_TEXT_FIELD6"),
         QStringLiteral("联系电话"),
         kString,
         kTyped,
         50,
         20,
         10,
         {}},
        {QStringLiteral("EMPLOYEE_NUMBER_FIELD1"), QStringLiteral("养老保险"), fl, kTyped, 0, 10,
         11, kSortFlagYes},
        {QStringLiteral("EMPLOYEE_NUMBER_FIELD2"), QStringLiteral("医疗保险"), fl, kTyped, 0, 10,
         12, kSortFlagYes},
        {kEmployeeNote, QStringLiteral("备注"), kString, kTyped, 160, 80, 22, {}},
    };
    return rows;
}

// All rows or none: a half-seeded table would never be seeded again. A
// failed save, e.g. on a full disk, goes to the application's exception
// handler, so the user learns why nothing was stored.
bool SeedDefaultEmployeeFields() {
    // Even one existing row leaves the table untouched.
    if (GetSqlFirstFloat(kDatabaseName,
                         QStringLiteral("SELECT COUNT(FIELD_NAME) FROM SYS_EMPLOYEE_FIELD_TABLE")) >
        0)
        return false;
    QList<TBoundSql> statements;
    for (const TEmployeeFieldRow& row : DefaultEmployeeFieldRows())
        statements.append(InsertSql(row));
    // One transaction for all 14 inserts; its result is this function's result once the table was
    // found empty.
    return ExecSqlInOneTransaction(kDatabaseName, statements);
}

const TSlotTable& EmployeeFieldSlots() {
    // Built on first call and shared by every look-up below.
    static const TSlotTable table = MakeTable();
    return table;
}

QString CategoryToColumn(const QString& category) {
    // E.g. "3数据字段", the third number category, gives EMPLOYEE_NUMBER_FIELD3.
    const TSlotCategory* found = EmployeeFieldSlots().ByName(category);
    return found ? found->Column : QString();
}

int KeyColumnSlot(const QString& column) {
    // Unknown columns and the 22 non-key columns alike give 0.
    const TSlotCategory* found = EmployeeFieldSlots().ByColumn(column);
    return found ? found->KeySlot : 0;
}

bool IsKeySlot(int slot) {
    // Checks the three fixed numbers directly, without the slot table.
    return slot == kIdSlot || slot == kNameSlot || slot == kNoteSlot;
}

const TSlotCategory* GetColumnDefaults(const QString& column) {
    // Null for columns outside the table, such as COMPANY_DEPT_NAME or the audit columns.
    return EmployeeFieldSlots().ByColumn(column);
}

QString FieldTypeLetter(const QString& fieldType) {
    // Matched exactly, so e.g. "float" in lower case gives "C".
    if (fieldType == u"Integer" || fieldType == u"Float")
        return QStringLiteral("N");
    if (fieldType == u"Date")
        return QStringLiteral("D");
    return QStringLiteral("C");
}

} // namespace kx::staff
