#pragma once
// The SQL piece and the readable value of one find condition (field,
// relation, value), as both find dialogs build them from the window's field
// rules. The value is bound to a place in the piece, so nothing typed can
// change the meaning of the statement; a number must be a plain number.

#include "core/fieldsdata.h"

#include <QString>
#include <QVariantMap>

namespace kx {

// Where the focus goes when a condition is refused.
enum class TFindFocus {
    None,
    FieldList,
    RelationList,
    TextBox,
    YearBox,
    MonthBox,
    DateBox,
    ChoiceBox
};

struct TFindInput {
    const TFieldsData* Field = nullptr;
    // The SQL operator of the chosen relation: "Like", "=", "<>", "<=", ">=".
    QString SqlRelation;
    TSqlType SqlType = urStandard;
    // The single-condition dialog: one blank on each side of the operator,
    // no ISNULL, and its own forms of "LS" and "D".
    bool Simple = false;
    // The name of the piece's place for its value, unique among the
    // conditions of one statement.
    QString ValueName = QStringLiteral("FIND");
    QString Text; // the text box
    // The text box holds an amount the amount reader refused, and why in
    // its words (none when the text is simply no number).
    bool TextRefused = false;
    QString TextRefusal;
    QString Year;       // the year box
    QString Month;      // the month box
    QString DateText;   // the date box
    QString ChoiceText; // the choice box
    QString PickedValue;
    QString PickedId;
};

struct TFindResult {
    bool Accepted = false;
    QString Prompt;
    TFindFocus Focus = TFindFocus::None;
    QString Piece;
    // The piece's places and their values.
    QVariantMap Values;
    // The value as the condition's line shows it.
    QString Value;
    // The relation became "等于" with its list disabled (a picked "@" ID).
    bool RelationFixed = false;
    // The relation list is enabled again (kind "BF" without "@").
    bool RelationFreed = false;
};

TFindResult BuildFindCondition(const TFindInput& input);

// The date key of a column, compared with 10000 x year + 100 x month + day.
QString FindDateKey(const QString& column, TSqlType sqlType);

// The readable line of a condition; logicWord is empty for the first one.
QString FindConditionLine(const QString& logicWord, const QString& fieldText,
                          const QString& relationText, bool relationFixed, const QString& value);
// A later line made to read like a first one, without its logic word.
QString AsFirstFindLine(const QString& line);

// The text box's clean-up on every change: blanks around the text go, and a
// pasted text keeps only its last part after separators.
QString CleanFindText(const QString& text, bool simple);

} // namespace kx
