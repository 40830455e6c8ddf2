// The saving half of TKXQuery: checking a row against the field rules and
// the SQL checks, writing it back by the key of the window's update
// statements, deleting by that key, and the automatic values of a new row.

#include "frame/data/kxquery.h"

#include "core/filefunctions.h"
#include "core/inputcontrol.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "core/textfunctions.h"
#include "frame/controls/windowcontrols.h"
#include "platform/db/database/database.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/clock.h"
#include "platform/sys/dateformat.h"
#include "platform/sys/exception.h"
#include "platform/sys/numberformat.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

// Nine zero characters used to pad counter text: appended to the largest stored counter before its
// first digits are taken, and put in front of a new number before its last digits are taken.
const QString kZeros = QStringLiteral("000000000");

// Key columns of these types are bound as numbers by KeyBinding; a Boolean key counts as numeric
// here.
bool IsNumericKey(db::TFieldType type) {
    switch (type) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftBoolean:
    case db::ftFloat:
    case db::ftLargeint:
        return true;
    default:
        return false;
    }
}

// True only in insert or edit state; PostRecord, RunCheck and SaveBySql use it to tell whether a
// record is still open for writing.
bool Editing(const db::TDataSet* dataSet) {
    return dataSet->State() == db::dsInsert || dataSet->State() == db::dsEdit;
}

// Opens a check's SELECT; false (after the prompt) when it cannot be run.
bool OpenCheck(db::TQuery& check, const TBoundSql& sql) {
    // The same query is reused for every check, so any earlier result is closed first; any
    // std::exception while binding or opening becomes a prompt and false, which stops
    // ValidateRecord.
    try {
        check.Close();
        SetBoundSql(check, sql);
        check.Open();
        return true;
    } catch (const std::exception&) {
        ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("数据库操作过程发生错误")));
        return false;
    }
}

// The date part of a counter and its length in the number.
struct TDatePart {
    // The date bound to :DATE in a counter's SELECT.
    QString Text;
    // 4 for a year, 6 for year and month, 8 for a day.
    int Length = 0;
};

} // namespace

// Text that parses as a date becomes a quoted MM/dd/yyyy literal; text that does not parse is
// quoted as it stands.
QString SqlDateLiteral(const QString& dateText) {
    QDate date;
    if (!sys::TryStrToDate(dateText.trimmed(), date))
        return QuotedStr(dateText);
    return QuotedStr(date.toString(QStringLiteral("MM/dd/yyyy")));
}

// Kind "N" with parsable text gives a qint64 when the number is whole and below 1e15 in size, else
// a double: "12.0" binds 12 as an integer, "12.5" as 12.5. Kind "D" with a parsable date gives ISO
// yyyy-MM-dd text; any other case, including unparsable N or D text, binds the text itself.
QVariant SqlBindingOf(const QString& kind, const QString& text) {
    double number = 0;
    if (kind == u"N" && sys::TryStrToFloat(text, number)) {
        const bool whole = std::trunc(number) == number && std::abs(number) < 1e15;
        return whole ? QVariant(static_cast<qint64>(number)) : QVariant(number);
    }
    QDate date;
    if (kind == u"D" && sys::TryStrToDate(text.trimmed(), date))
        return date.toString(Qt::ISODate);
    return text;
}

// Takes characters 0-3 and 5-6, so text laid out as yyyy-MM-dd gives yyyyMM.
QString YearMonthPrefixOf(const QString& today) {
    return today.left(4) + today.mid(5, 2);
}

// ---- Saving -------------------------------------------------------------

void TKXQuery::PostRecord() {
    // Posting needs a record in insert or edit state; otherwise the save is abandoned through
    // Abort.
    if (!Editing(this))
        Abort();
    // Cleared first so that an abandoned or failed save leaves it false; only the paths that write
    // set it true.
    Saved = false;
    // Every box hands over its pending text first: a text a field refuses
    // stops the save before anything is checked or written.
    UpdateRecord();
    // An internal edit skips the field rules and the SQL checks.
    if (InternalEdit)
        SuspendColouring();
    else if (!ValidateRecord())
        Abort();
    // Read before anything posts, because posting changes the state; SaveBySql needs to know
    // whether the row is already stored.
    const bool isEdit = State() == db::dsEdit;
    QString keyWhere;
    // Also refreshes liveUpdate_'s statements and keyTerms_, which SaveBySql and OpenStoredRow
    // bind from.
    BuildKeyWhere(keyWhere);
    // Three paths: a data set that is not cached (or CacheOnly) posts directly; a cached one with
    // a table and a key writes the stored row by SQL; any other cached one posts and applies its
    // cached updates.
    if (!CachedUpdates() || CacheOnly) {
        Post();
        Saved = true;
    } else if (!tableName_.isEmpty() && !keyWhere.isEmpty()) {
        // The window's before-post handler runs once, before the row is
        // written, and not again when the data set posts it afterwards.
        struct TBeforePostCalled {
            bool& called;
            // The destructor runs on every exit from this branch, including an exception from
            // SaveBySql or Post, so the next save starts with the flag cleared.
            ~TBeforePostCalled() { called = false; }
        } reset{beforePostCalled_};
        // The local row posts only after the stored row was written; on false it stays in edit
        // state and Saved stays false.
        if (SaveBySql(keyWhere, isEdit)) {
            Saved = true;
            Post();
        }
    } else {
        Post();
        ApplyUpdates();
        Saved = true;
    }
    // Reached after each of the three write paths, whether or not SaveBySql succeeded.
    EndRecordWork();
}

// Field rules come first, then the SQL checks in order; the first failure shows its prompt, moves
// the focus and returns false.
bool TKXQuery::ValidateRecord() {
    for (const TFieldsData& rule : fieldsData_) {
        // A rule naming a field this data set lacks is ignored.
        if (!HasField(rule.FieldName))
            continue;
        db::TField* field = FieldByName(rule.FieldName);
        const QString text = field->Text();
        QString failure;
        // An empty field counts as missing only if the rule's control is empty too, since its text
        // may not have reached the field.
        if (rule.Required && text.isEmpty() &&
            (!rule.Control || ControlText(rule.Control).isEmpty()))
            failure = rule.DisplayLabel + "必须有一个值";
        double number = 0;
        QDate date;
        // Blank or whitespace-only text passes; only non-blank text that does not parse as a
        // number fails.
        if (failure.isEmpty() && rule.TypeCode == u"N" && !text.trimmed().isEmpty() &&
            !sys::TryStrToFloat(text, number))
            failure = rule.DisplayLabel + "是错误的数据";
        // A valid date is written back in ISO form, so validation can change the record's text.
        if (failure.isEmpty() && rule.TypeCode == u"D" && !text.trimmed().isEmpty()) {
            if (sys::TryStrToDate(text, date))
                field->SetAsString(date.toString(Qt::ISODate));
            else
                failure = rule.DisplayLabel + "是错误的数据";
        }
        if (!failure.isEmpty()) {
            ShowPromptMessage(failure);
            // Focus goes to the rule's own control when it has one, else to a control found for
            // the field.
            if (rule.Control)
                FocusRefusedControl(rule.Control);
            else
                FocusFieldControl(rule.FieldName);
            return false;
        }
    }
    // Without checks no query is created.
    if (checkData_.IsEmpty())
        return true;
    db::TQuery check;
    check.SetDatabaseName(DatabaseName());
    for (int i = 0; i < checkData_.Count(); ++i) {
        // A check with a blank BaseSelect is skipped; the first failing check stops the rest.
        if (!checkData_[i].BaseSelect.trimmed().isEmpty() && !RunCheck(i, check))
            return false;
    }
    return true;
}

// MustNotExist means a matching row is a failure (a duplicate); otherwise a matching row must
// exist, and its columns can be copied into the record.
bool TKXQuery::RunCheck(int index, db::TQuery& check) {
    const TCheckData& data = checkData_[index];
    bool changed = false;
    TBoundSql sql;
    BuildCheckSql(index, changed, sql);
    // An empty statement (SkipWhenEmpty hit) passes; a duplicate check is skipped when no linked
    // field changed and the record is not new.
    if (sql.Text.isEmpty() || (data.MustNotExist && !changed))
        return true;
    if (!OpenCheck(check, sql))
        return false;
    // Fails when MustNotExist and rows were found, or when not MustNotExist and none were found:
    // true != false and false != true both give true.
    bool failing = data.MustNotExist != check.IsEmpty();
    // A duplicate in an automatically numbered field gets a new number and is checked once more,
    // unless NoRenumber is set.
    if (failing && data.MustNotExist && !data.NoRenumber && HasAutoValue(data.NumberField)) {
        RenumberField(data.NumberField);
        // Renumbering can cancel the record through RefuseAutoValue; then there is nothing left to
        // save.
        if (!Editing(this))
            return false;
        BuildCheckSql(index, changed, sql);
        if (!OpenCheck(check, sql))
            return false;
        // Only a duplicate check reaches here, so failing now means the new number is taken too.
        failing = !check.IsEmpty();
    }
    if (failing) {
        if (!data.AskInstead) {
            if (!data.Message.isEmpty())
                ShowPromptMessage(data.Message);
            FocusCheckControl(data);
            return false;
        }
        // The same statement with the same bound values that the user already accepted is not
        // asked about again.
        if (sql == lastAsked_)
            return true;
        if (!ShowConfirmMessage(data.Message)) {
            // A refusal is forgotten, so the next save asks again.
            lastAsked_ = {};
            FocusCheckControl(data);
            return false;
        }
        lastAsked_ = sql;
        return true;
    }
    // A lookup that found its row copies the result's columns by position into the fields listed
    // in CopyFields: "NAME, PRICE" takes columns 0 and 1; names beyond the result's columns are
    // ignored.
    if (!data.MustNotExist && !data.CopyFields.isEmpty()) {
        const QStringList names = data.CopyFields.split(u',');
        for (int k = 0; k < names.size() && k < check.FieldCount(); ++k)
            FieldByName(names[k].trimmed())->SetAsString(check.Fields()[k]->Text());
    }
    return true;
}

void TKXQuery::FocusCheckControl(const TCheckData& check) {
    if (check.Control)
        FocusRefusedControl(check.Control);
    else
        FocusFieldControl(check.NumberField);
}

// Whether any insert rule generates this field; RunCheck renumbers only such fields.
bool TKXQuery::HasAutoValue(const QString& fieldName) const {
    return std::any_of(insertData_.begin(), insertData_.end(),
                       [&](const TInsertData& entry) { return entry.FieldName == fieldName; });
}

// Builds BaseSelect + "col=:CHECKn" terms joined by " and " + ExtraWhere; placeholders are
// numbered by the values bound so far, so two usable links give CODE=:CHECK0 and NAME=:CHECK1 with
// no gaps.
void TKXQuery::BuildCheckSql(int index, bool& changed, TBoundSql& sql) const {
    const TCheckData& data = checkData_[index];
    changed = false;
    QStringList terms;
    QVariantMap values;
    // Without the NumberField in this data set no terms are added, and changed stays false.
    if (HasField(data.NumberField)) {
        for (const TCheckFieldsData& link : data.Links) {
            if (link.FieldName.isEmpty() || link.ColumnName.isEmpty())
                continue;
            const QString text = FieldByName(link.FieldName)->Text();
            // Any link whose text differs from its OldValue, or any link while inserting, marks
            // the check as changed, even a link later skipped for its kind.
            if (text != link.OldValue || State() == db::dsInsert)
                changed = true;
            const bool constant = !link.ConstValue.isEmpty();
            // SkipWhenEmpty: an empty linked field with no constant clears the statement, which
            // RunCheck treats as passing.
            if (!constant && text.isEmpty() && data.SkipWhenEmpty) {
                sql = {};
                return;
            }
            const QString kind = link.Kind.toUpper();
            if (kind != u"N" && kind != u"C" && kind != u"D")
                continue;
            const QString place = QStringLiteral("CHECK%1").arg(values.size());
            // A constant replaces the field's text as the bound value.
            values.insert(place, SqlBindingOf(kind, constant ? link.ConstValue : text));
            terms.append(link.ColumnName + "=:" + place);
        }
    }
    sql = {data.BaseSelect + terms.join(QStringLiteral(" and ")) + data.ExtraWhere, values};
}

// ---- The stored row's key ------------------------------------------------

void TKXQuery::CopyUpdateStatements() {
    // With UpDateTable, the first line holding the keyword keeps its first `kept` characters and
    // the rest of that line is replaced by the table name: "update OLD set ..." becomes "update "
    // + table + " "; "insert into " and "delete from " are both 12 characters.
    static const struct {
        db::TUpdateKind kind;
        const char* keyword;
        int kept;
    } statements[] = {{db::ukModify, "update", 7},
                      {db::ukInsert, "insert into", 12},
                      {db::ukDelete, "delete from", 12}};
    for (const auto& statement : statements) {
        // Changed in a local list, so the update object's own statements are left as they were.
        QStringList lines = UpdateObject()->SQL(statement.kind).Lines();
        if (UpDateTable) {
            for (QString& line : lines) {
                if (line.contains(QLatin1String(statement.keyword))) {
                    line = line.left(statement.kept) + tableName_ + u' ';
                    break;
                }
            }
        }
        liveUpdate_->SQL(statement.kind).SetLines(lines);
    }
}

// keyWhere stays empty without an update object or when the modify statement has no WHERE;
// PostRecord then takes its Post-and-ApplyUpdates path.
void TKXQuery::BuildKeyWhere(QString& keyWhere) {
    keyWhere.clear();
    builtKeyWhere_.clear();
    if (!UpdateObject())
        return;
    CopyUpdateStatements();
    QString modify;
    // Each line gets a leading space, so " SET " and " WHERE " are found even at the start of a
    // line.
    for (const QString& line : liveUpdate_->ModifySQL().Lines())
        modify += u' ' + line;
    // Saves repeat the same statement: it is read again only when it changed.
    if (modify != keyTerms_.Modify)
        keyTerms_ = ReadKeyTerms(modify);
    if (!keyTerms_.HasWhere)
        return;
    keySelect_ = QStringLiteral("SELECT * FROM ");
    QStringList terms;
    for (int i = 0; i < keyTerms_.Terms.size(); ++i)
        terms.append(keyTerms_.Terms[i].first + QStringLiteral(" :KEY%1").arg(i));
    keyWhere = terms.join(QStringLiteral(" AND "));
    // Remembered so SetLiveKeyText can tell whether a where text is the one whose :KEYn places it
    // can bind.
    builtKeyWhere_ = keyWhere;
}

// After WHERE, each "=" starts a term: " UPDATE T SET A=:A WHERE ID=:OLD_ID AND NO=:OLD_NO" gives
// ("ID=", "ID") and ("NO=", "NO"). The next term follows " AND ", else " OR "; column names come
// out upper-cased.
TKXQuery::TKeyTerms TKXQuery::ReadKeyTerms(const QString& modifyText) {
    // The original text is kept unchanged for BuildKeyWhere's comparison with the next save's
    // statement.
    TKeyTerms read{modifyText, false, {}};
    const QString modify = modifyText.toUpper();
    const qsizetype set = modify.indexOf(QLatin1String(" SET "));
    const qsizetype where = set < 0 ? -1 : modify.indexOf(QLatin1String(" WHERE "), set);
    if (where < 0)
        return read;
    read.HasWhere = true;
    QString rest = modify.mid(where + 7);
    // Remaining text without "=" ends the terms.
    while (rest.contains(u'=')) {
        const qsizetype equals = rest.indexOf(u'=');
        read.Terms.append({rest.left(equals + 1), rest.left(equals).trimmed()});
        qsizetype next = rest.indexOf(QLatin1String(" AND "), equals);
        qsizetype skip = 5;
        if (next < 0) {
            next = rest.indexOf(QLatin1String(" OR "), equals);
            skip = 4;
        }
        if (next < 0)
            break;
        rest = rest.mid(next + skip);
    }
    return read;
}

// The text a key column is compared with: the field's text when editing
// began, else its current text.
QString TKXQuery::KeyText(const db::TField* field) const {
    // OldValues is indexed by field position; using it while editing lets a changed key still find
    // the stored row.
    const int index = field->Index();
    const bool old = State() != db::dsInsert && index < OldValues.size();
    return old ? OldValues[index] : field->Text();
}

// The value a key place is bound to: a number, a stored date, or the text
// itself.
QVariant TKXQuery::KeyBinding(const QString& name) const {
    const db::TField* field = FieldByName(name);
    // Numeric types bind as "N", ftDate as "D", all others as text.
    const QString kind = IsNumericKey(field->DataType())   ? QStringLiteral("N")
                         : field->DataType() == db::ftDate ? QStringLiteral("D")
                                                           : QStringLiteral("C");
    return SqlBindingOf(kind, KeyText(field));
}

// ParamCheck and the text are set only when they differ from what the query has, so repeating a
// statement leaves the query as it is.
void TKXQuery::SetLiveText(const QString& sql, bool bound) {
    if (liveQuery_->ParamCheck() != bound)
        liveQuery_->SetParamCheck(bound);
    if (liveQuery_->SQL().Lines() != QStringList{sql})
        liveQuery_->SQL().SetText(sql);
}

bool TKXQuery::SetLiveKeyText(const QString& head, const QString& keyWhere) {
    // Only BuildKeyWhere's own text is bound; any other where text runs as literal SQL with
    // parameter checking off.
    const bool bound = keyWhere == builtKeyWhere_;
    SetLiveText(head + keyWhere, bound);
    // KEYi gets the value of the field named by term i's column.
    for (int i = 0; bound && i < keyTerms_.Terms.size(); ++i)
        liveQuery_->ParamByName(QStringLiteral("KEY%1").arg(i))
            ->SetValue(KeyBinding(keyTerms_.Terms[i].second));
    return bound;
}

// The stored row of the key BuildKeyWhere last gave stays prepared from one
// save to the next.
void TKXQuery::OpenStoredRow(const QString& keyWhere) {
    // Only a bound key statement is prepared before opening.
    if (SetLiveKeyText(keySelect_ + tableName_ + "  WHERE ", keyWhere))
        liveQuery_->Prepare();
    liveQuery_->Open();
}

// Runs the window's handler, opens the stored row by key, edits it if found or appends it for a
// new row, copies the fields over by name and applies. A new row is then read again by the same
// key to confirm it was stored.
bool TKXQuery::SaveBySql(const QString& keyWhere, bool isEdit) {
    if (windowBeforePost_)
        windowBeforePost_(this);
    // Set even when the window has no handler.
    beforePostCalled_ = true;
    try {
        liveQuery_->Close();
        liveQuery_->SetDatabaseName(DatabaseName());
        OpenStoredRow(keyWhere);
        if (!liveQuery_->IsEmpty()) {
            liveQuery_->Edit();
        } else if (isEdit && !ReinsertMissing) {
            liveQuery_->Close();
            if (InternalEdit)
                CancelRecord();
            ShowPromptMessage(QStringLiteral("该记录已被其它用户删除或在其它窗口被删除"));
            return false;
        } else {
            liveQuery_->Append();
            ReinsertMissing = false;
        }
        // Only fields the stored row also has are copied.
        for (const db::TField* field : Fields()) {
            if (db::TField* stored = liveQuery_->FindField(field->FieldName()))
                stored->SetValue(field->Value());
        }
        liveQuery_->Post();
        liveQuery_->ApplyUpdates();
        liveQuery_->Close();
        if (isEdit)
            return true;
        // Reopens with the text and bindings set in OpenStoredRow; for a new row those came from
        // its current field texts, so the written row is what is looked for.
        liveQuery_->Open();
        const bool found = !liveQuery_->IsEmpty();
        liveQuery_->Close();
        if (!found)
            ShowPromptMessage(QStringLiteral(
                "数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
        return found;
    } catch (const std::exception&) {
        ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("数据保存过程发生错误")));
        // Read before Cancel changes the state: only an append or edit left open by the failure is
        // undone and then abandoned through Abort.
        const bool pending = Editing(liveQuery_);
        if (pending)
            liveQuery_->Cancel();
        liveQuery_->Close();
        if (pending)
            Abort();
        return false;
    }
}

// Uses the same key text and bindings as saving; a failure shows a prompt and abandons through
// Abort.
void TKXQuery::DeleteBySql(const QString& keyWhere) {
    try {
        liveQuery_->Close();
        liveQuery_->SetDatabaseName(DatabaseName());
        SetLiveKeyText("DELETE FROM " + tableName_ + "  WHERE ", keyWhere);
        liveQuery_->ExecSQL();
    } catch (const std::exception&) {
        ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("数据删除过程发生错误")));
        Abort();
    }
}

// The row leaves the list first, so the window's BeforeDelete still sees its
// detail rows and its stored copy; then the detail rows and the stored row
// are deleted. One transaction holds all of it: when any step fails, the
// database keeps everything and the list is read again from it, back on the
// row the user tried to delete, so it shows exactly what is stored.
void TKXQuery::DeleteWithDetails(const QString& keyWhere) {
    db::TDatabase* database = Database();
    // The transaction is started and ended here only when none is running; inside an outer one its
    // owner decides.
    const bool ownTransaction = !database->InTransaction();
    const bool cached = CachedUpdates() && !CacheOnly;
    // The same conditions under which PostRecord writes by key.
    const bool byKey = cached && !tableName_.isEmpty() && !keyWhere.isEmpty();
    // Taken before Delete, so the failure path can tell whether the row already left the list and
    // where to return.
    const int recNo = RecNo();
    const int rowsBefore = RecordCount();
    if (ownTransaction)
        database->StartTransaction();
    try {
        Delete();
        DeleteDetailRows();
        if (byKey)
            DeleteBySql(keyWhere);
        else if (cached)
            ApplyUpdates();
        if (ownTransaction)
            database->Commit();
    } catch (...) {
        if (ownTransaction)
            database->Rollback();
        // An unchanged count means the failure came before the row left the list, so only the
        // footers need recounting.
        if (RecordCount() != rowsBefore) {
            ReopenAt(recNo);
            CancelRecord();
        } else {
            RecalculateFooters();
        }
        // Rethrown, so the caller still sees the failure.
        throw;
    }
    if (byKey)
        CancelRecord();
}

// The old position is clamped: record 10 with 8 rows left goes to record 8.
void TKXQuery::ReopenAt(int recNo) {
    CloseQuery();
    OpenQuery();
    if (!IsEmpty())
        SetRecNo(std::min(recNo, RecordCount()));
}

// ---- Automatic values ----------------------------------------------------

bool TKXQuery::FillAutoValues() {
    // Rules apply in order; the first failure shows an error and the later rules are not applied.
    for (int i = 0; i < insertData_.Count(); ++i) {
        if (!GenerateFieldValue(i, false)) {
            ShowErrorMessage(QStringLiteral("数据插入错误"));
            return false;
        }
    }
    return true;
}

// Succeeds on the first rule for the field that generates; rules of kinds A, L and B report
// success without changing anything when only numbering.
bool TKXQuery::RenumberField(const QString& fieldName) {
    for (int i = 0; i < insertData_.Count(); ++i) {
        if (insertData_[i].FieldName == fieldName && GenerateFieldValue(i, true))
            return true;
    }
    return false;
}

// Cancelling the record abandons the add.
bool TKXQuery::RefuseAutoValue(const QString& message) {
    ShowPromptMessage(message);
    CancelRecord();
    return false;
}

// T writes a time stamp, A a constant, L a boolean, B a value taken from Source; C, Y, M and D
// build counters; any other kind does nothing.
bool TKXQuery::GenerateFieldValue(int index, bool numberingOnly) {
    const TInsertData entry = insertData_[index];
    const QString kind = entry.Kind.toUpper();
    const QString emptyValue = entry.DisplayLabel + "字段需插入的值是空的";
    if (kind == u"T") {
        FieldByName(entry.FieldName)
            ->SetAsString(entry.Prefix + sys::Now().toString(QStringLiteral("yyMMddHHmmss")));
        return true;
    }
    if (kind == u"A" || kind == u"L" || kind == u"B") {
        if (numberingOnly)
            return true;
        // A and L need a Value; B without a Source empties the field.
        if (kind != u"B" && entry.Value.isEmpty())
            return RefuseAutoValue(emptyValue);
        db::TField* field = FieldByName(entry.FieldName);
        if (kind == u"A")
            field->SetAsString(entry.Value);
        else if (kind == u"L")
            field->SetAsBoolean(entry.Value == QStringLiteral("是"));
        else
            field->SetAsString(entry.Source ? entry.Source->FieldByName(entry.Value)->Text()
                                            : QString());
        return true;
    }
    if (kind != u"C" && kind != u"Y" && kind != u"M" && kind != u"D")
        return true;
    // A counter for a field this data set lacks is skipped without an error.
    if (!HasField(entry.FieldName))
        return true;
    if (tableName_.trimmed().isEmpty()) {
        ShowPromptMessage(objectName() + "必须有一个表名");
        return false;
    }
    if (kind == u"D" && DayPrefix.trimmed().isEmpty()) {
        ShowPromptMessage(QStringLiteral("没有Day值"));
        return false;
    }
    const QString largest = GetSqlFirstValue(DatabaseName(), CounterSelect(entry));
    QString counter;
    // A counter without a width is the whole largest value plus one: "41" gives "42".
    if (kind == u"C" && entry.Width == 0) {
        counter = sys::SqlNumber(NumberTextToFloat(largest) + 1);
    } else {
        // The width includes the date segment: kind M with width 10 leaves 4 counter digits.
        const int datePart = kind == u"C" ? 0 : kind == u"Y" ? 4 : kind == u"M" ? 6 : 8;
        const int width = entry.Width - datePart;
        if (width <= 0)
            return RefuseAutoValue(emptyValue);
        // With width 4, a largest value of "0037" gives 38; no stored rows gives "0000" and so 1.
        const qint64 next = std::llround(NumberTextToFloat((largest + kZeros).left(width))) + 1;
        const QString digits = QString::number(next);
        // A counter that no longer fits its width would start again at the
        // lowest number and repeat itself; the add is refused instead.
        if (digits.size() > width)
            return RefuseAutoValue(entry.DisplayLabel + "字段的编号已用完,不能增加新的记录");
        // Padded on the left to the width: 38 becomes "0038".
        counter = (kZeros + digits).right(width);
    }
    const QString datePart = kind == u"Y"   ? YearMonthPrefix.left(4)
                             : kind == u"M" ? YearMonthPrefix
                             : kind == u"D" ? DayPrefix
                                            : QString();
    // Prefix "A", kind M and counter "0038" give "A" + YearMonthPrefix + "0038".
    FieldByName(entry.FieldName)->SetAsString(entry.Prefix + datePart + counter);
    return true;
}

// Finds the largest counter among stored values sharing the prefix and, for dated kinds, the date
// segment.
TBoundSql TKXQuery::CounterSelect(const TInsertData& entry) const {
    const QString& f = entry.FieldName;
    const int prefixLength = static_cast<int>(entry.Prefix.size());
    const QString prefixTerm =
        QStringLiteral("SubString(%1 FROM 1 FOR %2) = :PREFIX").arg(f).arg(prefixLength);
    QVariantMap values;
    if (prefixLength > 0)
        values.insert(QStringLiteral("PREFIX"), entry.Prefix);
    const QString kind = entry.Kind.toUpper();
    QString sql;
    if (kind == u"C" && entry.Width == 0) {
        sql = "SELECT MAX(" + f + ") From " + tableName_;
    } else if (kind == u"C") {
        sql = QStringLiteral("SELECT MAX(SubString(%1 FROM %2 FOR %3)) From %4")
                  .arg(f)
                  .arg(prefixLength + 1)
                  .arg(entry.Width)
                  .arg(tableName_);
        if (prefixLength > 0)
            sql += " WHERE " + prefixTerm;
    } else {
        const TDatePart date = kind == u"Y"   ? TDatePart{YearMonthPrefix.left(4), 4}
                               : kind == u"M" ? TDatePart{YearMonthPrefix, 6}
                                              : TDatePart{DayPrefix, 8};
        const QString dateLength =
            kind == u"M" && prefixLength == 0 ? QStringLiteral("6 ") : QString::number(date.Length);
        // Prefix "AB", kind Y, width 8: counter text is read from position 7 for 8 characters
        // among rows whose positions 3 to 6 equal :DATE.
        sql = QStringLiteral("SELECT MAX(SubString(%1 FROM %2 FOR %3)) From %4 WHERE "
                             "SubString(%1 FROM %5 FOR %6)= ")
                  .arg(f)
                  .arg(prefixLength + date.Length + 1)
                  .arg(entry.Width)
                  .arg(tableName_)
                  .arg(prefixLength + 1)
                  .arg(dateLength) +
              QStringLiteral(":DATE");
        values.insert(QStringLiteral("DATE"), date.Text);
        if (prefixLength > 0)
            sql += " AND  " + prefixTerm;
    }
    if (!entry.ExtraWhere.isEmpty())
        sql += (sql.contains(QLatin1String("WHERE")) ? " AND " : " WHERE ") + entry.ExtraWhere;
    return {sql, values};
}

} // namespace kx
