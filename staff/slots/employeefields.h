#pragma once
// The employee field slots: which KX_EMPLOYEE_TABLE column each definition
// row of SYS_EMPLOYEE_FIELD_TABLE puts under which caption. Slot 1 holds
// the employee number, slot 2 the name, slot 21 the note; slots 3 to 20 hold
// any one of the 22 date, text and number columns, or nothing. The slot
// dialog offers the columns as 25 categories and writes each column with
// its defaults; an empty table is seeded with 14 rows.

#include "frame/slots/fieldslots.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

namespace db {
class TDataSet;
}

namespace staff {

using fieldslots::kFreeSlotCaption;
inline const QString kEmployeeId = QStringLiteral("EMPLOYEE_ID");
inline const QString kEmployeeName = QStringLiteral("EMPLOYEE_NAME");
inline const QString kEmployeeNote = QStringLiteral("EMPLOYEE_TEXT_NOTE");
inline const QString kDeptNameColumn = QStringLiteral("COMPANY_DEPT_NAME");
inline const QString kSortFlagYes = QStringLiteral("是");
inline const QString kFieldSelect =
    QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");

constexpr int kIdSlot = 1;
constexpr int kNameSlot = 2;
constexpr int kNoteSlot = 21;

// One definition row. Numbers are read as NumberTextToFloat reads them: a
// text that is empty or not a number gives 0.
struct TEmployeeFieldRow {
    QString FieldName;
    QString DisplayName;
    QString FieldType; // "String", "Date", "Float" ("Integer" is understood)
    QString FindType;  // "T" typed, "D" date, "DT" picked from the code list
    double FieldWidth = 0;
    double DisplayWidth = 0;
    double Order = 0;  // the slot number; orders the list's columns
    QString OrderType; // "是": offered as a sort key
};

using TEmployeeFieldRows = QList<TEmployeeFieldRow>;

// The rows of a data set over SYS_EMPLOYEE_FIELD_TABLE from its first row
// to its last, in the data set's order; the data set is left on its last
// row.
TEmployeeFieldRows ReadEmployeeFieldRows(db::TDataSet& rows);

// The 14 rows an empty table is seeded with, in their order.
const TEmployeeFieldRows& DefaultEmployeeFieldRows();
// Writes the 14 rows when the table has none: all of them or none.
// False when the table had rows or a row could not be written; a failure
// goes to the application's exception handler.
bool SeedDefaultEmployeeFields();

// The slot table with the dialog's 25 categories: 12 text, 4 date, 6
// number, then the number, name and note categories.
const fieldslots::TSlotTable& EmployeeFieldSlots();
// The column of a category; empty for any other text.
QString CategoryToColumn(const QString& category);

// The slot number of a key column: 1, 2 or 21; 0 for other columns.
int KeyColumnSlot(const QString& column);
// The slot number is 1, 2 or 21.
bool IsKeySlot(int slot);

// What the dialog writes with every definition of a column; nothing for a
// column without defaults.
const fieldslots::TSlotCategory* GetColumnDefaults(const QString& column);

// "String" "C", "Integer" and "Float" "N", "Date" "D", anything else "C".
QString FieldTypeLetter(const QString& fieldType);

} // namespace staff
} // namespace kx
