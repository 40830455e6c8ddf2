/*
 * Builds the duplicate checks and automatic values the record entry window hands to the list's
 * query, retargets their MONEY_ID entries when the numbering scope changes, and decides save
 * refusals, entry messages and the status panel colour. EntryCheckData and EntryInsertData build
 * the arrays first. ApplyNumberingScope, RecheckNumberInNewScope and SetNumberDrawnAgain then
 * change those arrays in place, picking entries by field name.
 */
#include "cashbook/records/recordentryrules.h"

#include "cashbook/base/cashbooktables.h"
#include "frame/controls/input/keyfilter.h"
#include "platform/sys/dateformat.h"

namespace kx::cashbook {
namespace {

const QString kMoneyId = QStringLiteral("MONEY_ID");
const QString kRecordId = QStringLiteral("MONEY_RECORD_ID");
constexpr int kNumberWidth = 12;

// BaseSelect ends in WHERE, so it is only a prefix for a condition added elsewhere; MustNotExist
// makes a found row refuse the value.
TCheckData DuplicateCheck(const QString& field, const QString& message) {
    TCheckData check;
    check.Links[0] = {field, field, QString(), QString(), QStringLiteral("C")};
    check.BaseSelect = "SELECT " + field + " FROM " + KX_INTO_OUT_MONEY_TABLE + " WHERE ";
    check.NumberField = field;
    check.Message = message;
    check.AlwaysCheck = true;
    check.MustNotExist = true;
    return check;
}

} // namespace

// In mode 3 only MONEY_RECORD_ID is checked; otherwise the record-number check comes first.
TCheckDataArray EntryCheckData(int numberingMode) {
    TCheckDataArray checks;
    if (numberingMode != 3)
        checks.Append(DuplicateCheck(kMoneyId, QStringLiteral("纪录编号重复")));
    checks.Append(DuplicateCheck(kRecordId, QStringLiteral("内部编号重复")));
    return checks;
}

// MONEY_DATE starts equal to CREATE_DATE, and both counters share width 12, differing only in
// their code letter.
TInsertDataArray EntryInsertData(bool autoRecordNumber, const QString& userName,
                                 const QString& today) {
    TInsertDataArray values;
    if (autoRecordNumber)
        values.Append(TInsertData::Of(kMoneyId, QStringLiteral("M"), QString(), kNumberWidth));
    values.Append(TInsertData::Constant(QStringLiteral("CREATE_NAME"), userName));
    values.Append(TInsertData::Constant(QStringLiteral("CREATE_DATE"), today));
    values.Append(TInsertData::Constant(QStringLiteral("MONEY_DATE"), today));
    values.Append(TInsertData::Constant(QStringLiteral("STATUS"), kStatusUnverified));
    values.Append(TInsertData::Of(kRecordId, QStringLiteral("T"), QString(), kNumberWidth));
    return values;
}

void ApplyNumberingScope(const TNumberingScope& scope, const TCheckDataArray& checks,
                         const TInsertDataArray& values) {
    // An array with no MONEY_ID entry, such as the checks in mode 3, is left unchanged; the
    // internal number is never scoped.
    for (TCheckData& check : checks)
        if (check.NumberField == kMoneyId)
            check.ExtraWhere = scope.CheckCondition;
    for (TInsertData& entry : values)
        if (entry.FieldName == kMoneyId)
            entry.ExtraWhere = scope.CounterCondition;
}

// Only the MONEY_ID check loses its old value; the internal-number check keeps its own.
void RecheckNumberInNewScope(const TCheckDataArray& checks) {
    for (TCheckData& check : checks)
        if (check.NumberField == kMoneyId)
            check.Links[0].OldValue.clear();
}

void SetNumberDrawnAgain(const TCheckDataArray& checks, bool drawnAgain) {
    for (TCheckData& check : checks)
        if (check.NumberField == kMoneyId)
            check.NoRenumber = !drawnAgain;
}

TNumberOnNewSubject NumberOnNewSubject(const TNumberingScope& before, const TNumberingScope& after,
                                       const std::optional<TNumberingScope>& stored) {
    // The order of the tests settles overlaps: if after equals both before and stored, the result
    // is Kept. Example: before A and after B give Stored when stored is B, and Generated when
    // stored is C or absent.
    if (after == before)
        return TNumberOnNewSubject::Kept;
    if (stored && after == *stored)
        return TNumberOnNewSubject::Stored;
    return TNumberOnNewSubject::Generated;
}

QString NumberChangedMessage(const QString& numberCaption, const QString& oldNumber,
                             const QString& newNumber) {
    return "帐款类别已改变," + numberCaption + "由" + oldNumber + "改为" + newNumber;
}

QString NumberDrawnAgainMessage(const QString& numberCaption, const QString& oldNumber,
                                const QString& newNumber) {
    return numberCaption + "已被其它纪录使用," + numberCaption + "由" + oldNumber + "改为" +
           newNumber;
}

// The first failure wins, and only the number and date refusals name a field to focus. The first
// three texts are trimmed, so blanks alone fail. RecordId and SubjectId are not trimmed, and a
// subject equal to the tree's root id counts as none.
TEntrySaveRefusal EntrySaveRefusal(const TEntrySaveTexts& texts) {
    if (texts.MoneyId.trimmed().isEmpty())
        return {"必须输入" + texts.MoneyIdCaption, TEntryFocus::MoneyId};
    if (texts.MoneyDate.trimmed().isEmpty())
        return {QStringLiteral("必须输入账款日期"), TEntryFocus::MoneyDate};
    if (texts.AccountName.trimmed().isEmpty())
        return {QStringLiteral("资金账号字段必须输入")};
    if (texts.RecordId.isEmpty())
        return {QStringLiteral("必须输入记录编号")};
    if (texts.SubjectId.isEmpty() || texts.SubjectId == kTreeRootId)
        return {QStringLiteral("必须选择帐款类别")};
    return {};
}

QString BadEntryMessage(TEntryInput input, const QString& caption, const QString& text,
                        int maxLength) {
    if (input == TEntryInput::Number)
        return NumberTextRefusal(etFloat, caption, text, maxLength);
    // Numbers are measured untrimmed; a blank date or any text input is never refused.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || input == TEntryInput::Text)
        return {};
    // A slip kept in the date box is named as the date box names it.
    if (const QString slip = NumberTextRefusal(etDate, caption, trimmed, 0); !slip.isEmpty())
        return slip;
    // Only text that passes the etDate test is parsed; a failed parse gives the caption and the
    // fixed suffix.
    QDate date;
    return sys::TryStrToDate(trimmed, date) ? QString() : caption + "是错误的数据";
}

ui::TColor StatusPanelColor(const QString& status) {
    constexpr ui::TColor kLightViolet = 0xFFD2FF;
    constexpr ui::TColor kPaleKhaki = 0xC4E1E1;
    // Any other status, an empty one included, gets the second colour.
    return status == kStatusUnverified ? kLightViolet : kPaleKhaki;
}

} // namespace kx::cashbook
