/*
 * Parses and writes a column's filter-row text and resolves what it filters on. SetExpressionText
 * parses the typed text into the expression and turns pick-list texts into their keys. For lookup
 * columns it replaces the expression with a key lookup in the list data set; ChangeExpressionText
 * then emits the columns' FilterChanged. The key, list and data field come from the filter's own
 * settings when set, else from the grid's lookup field named like the column, which is found only
 * while the grid's data link is active.
 */
#include "grid/dbgrid/columns/columnfilterx.h"

#include "grid/data/datasetfieldvaluelistx.h"
#include "grid/data/numberfields.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/dateformat.h"
#include "platform/sys/numberformat.h"

namespace kx {

namespace {

bool IsListValue(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantList;
}

bool IsNullValue(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// Only operators ordered from fopEqual through fopNotIn count as taking an operand that PickToKey
// rewrites.
bool HasPickOperand(quint8 op) {
    return op >= fopEqual && op <= fopNotIn;
}

} // namespace

// Number types are tested first, so any type IsNumberFieldType accepts is fetNumber. Unlisted
// types are fetOther, which ExpressionAsText writes as empty.
quint8 FilterOperandTypeOf(int dataType) {
    if (IsNumberFieldType(static_cast<db::TFieldType>(dataType)))
        return fetNumber;
    switch (dataType) {
    case db::ftString:
    case db::ftMemo:
    case db::ftFmtMemo:
    case db::ftFixedChar:
    case db::ftWideString:
    case db::ftGuid:
        return fetText;
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
    case db::ftTimeStamp:
        return fetDateTime;
    case db::ftBoolean:
        return fetLogical;
    default:
        return fetOther;
    }
}

// Doubles go through FloatToStr, and dates and date-times through the yyyy-mm-dd pattern, all
// unquoted. Every other type, integers included, is quoted, so an int 5 writes '5'.
QString FilterValueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
        return sys::FloatToStr(value.toDouble());
    case QMetaType::QDate:
        return sys::FormatDateTime(QStringLiteral("yyyy-mm-dd"), value.toDate());
    case QMetaType::QDateTime:
        return sys::FormatDateTime(QStringLiteral("yyyy-mm-dd"), value.toDateTime());
    default:
        return u'\'' + value.toString() + u'\'';
    }
}

// For fopIn with the list [1.5, 'a'], the result is the operator's symbol followed by "
// (1.5,'a')". A non-list operand of fopIn or fopNotIn is wrapped as a one-item list.
QString FilterOperatorText(quint8 op, const QVariant& operand) {
    if (op == fopIsNull)
        return QStringLiteral("=Null");
    if (op == fopIsNotNull)
        return QStringLiteral("<>Null");
    // FilterOperatorSymbols is indexed by the operator value.
    QString text = QString::fromLatin1(FilterOperatorSymbols.at(op));
    if (op != fopIn && op != fopNotIn)
        return text + u' ' + FilterValueText(operand);
    const QVariantList items = IsListValue(operand) ? operand.toList() : QVariantList{operand};
    QStringList written;
    for (const QVariant& item : items)
        written.append(FilterValueText(item));
    return text + QStringLiteral(" (") + written.join(u',') + u')';
}

// A non-list value comes back bare; list items each get single quotes, so the list [a, b] becomes
// 'a','b'.
QString QuotedValueList(const QVariant& value) {
    if (!IsListValue(value))
        return value.toString();
    QStringList written;
    for (const QVariant& item : value.toList())
        written.append(u'\'' + item.toString() + u'\'');
    return written.join(u',');
}

TSTColumnFilterX::TSTColumnFilterX(TColumnX* column) : column_(column), keyValues_(FilterNull()) {
    ResetFilterExpression(expression_);
}

void TSTColumnFilterX::SetVisible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    column_->NotifyChanged(false);
}

// Both lists must be non-empty; their lengths may still differ, which PickToKey guards by index.
bool TSTColumnFilterX::HasPickKeys() const {
    return !column_->KeyList().isEmpty() && !column_->PickList().isEmpty();
}

// The operand type follows the field's data type, but a column with pick keys parses as text,
// since its operands are pick texts to be mapped.
void TSTColumnFilterX::ParseText(const QString& text, QString& normalText) {
    if (const db::TField* field = column_->Field())
        expression_.ExpressionType = FilterOperandTypeOf(field->DataType());
    if (HasPickKeys())
        expression_.ExpressionType = fetText;
    ParseFilterRowExpression(text, expression_);
    // Mapping runs after parsing, so the normal text shows keys rather than pick texts.
    PickToKey(expression_);
    normalText = ExpressionAsText();
}

void TSTColumnFilterX::PickToKey(TSTFilterExpressionX& expression) const {
    if (!HasPickKeys())
        return;
    const QStringList picks = column_->PickList();
    const QStringList keys = column_->KeyList();
    // A value not in the pick list, or whose index has no key, stays as it was. Example: with
    // picks [Red, Blue] and keys [1], Red becomes 1 and Blue stays Blue.
    const auto toKey = [&](const QVariant& value) -> QVariant {
        const int index = picks.indexOf(value.toString());
        return index >= 0 && index < keys.size() ? QVariant(keys[index]) : value;
    };
    // Null operands and operators without an operand are left alone; lists are mapped item by
    // item.
    const auto replace = [&](quint8 op, QVariant& operand) {
        if (!HasPickOperand(op) || IsNullValue(operand))
            return;
        if (!IsListValue(operand)) {
            operand = toKey(operand);
            return;
        }
        QVariantList items = operand.toList();
        for (QVariant& item : items)
            item = toKey(item);
        operand = items;
    };
    replace(expression.Operator1, expression.Operand1);
    replace(expression.Operator2, expression.Operand2);
}

void TSTColumnFilterX::SetExpressionText(const QString& text) {
    QString normalText;
    const QString keyField = GetKeyField();
    ParseText(text, normalText);
    // Only lookup columns, where a key field is known, and operators other than the null tests
    // take the lookup path; all others keep the parsed expression.
    if (!keyField.isEmpty() && expression_.Operator1 != fopIsNull &&
        expression_.Operator1 != fopIsNotNull) {
        // A text with no list to look it up in stands for no key, never for
        // the key of an earlier text.
        keyValues_ = FilterNull();
        db::TDataSet* listDataSet = GetListDataSet();
        if (!text.isEmpty() && listDataSet)
            keyValues_ = listDataSet->Lookup(GetListField(), text, keyField);
        // Reparsing an empty text replaces what the typed text parsed to, before the operator and
        // operand are set below.
        ParseText(QString(), normalText);
        expression_.ExpressionType = fetText;
        // No key found: an empty text turns the filter off with fopNone, and any other text
        // filters for null. A found key gives fopIn with the typed text as Operand1, while
        // GetOperand1 returns the keys.
        if (IsNullValue(keyValues_)) {
            expression_.Operator1 = text.isEmpty() ? fopNone : fopIsNull;
        } else {
            expression_.Operator1 = fopIn;
            expression_.Operand1 = text;
        }
    }
    // The stored text is the typed one, even when the expression was rebuilt.
    expressionText_ = text;
}

void TSTColumnFilterX::ChangeExpressionText(const QString& text) {
    SetExpressionText(text);
    if (TDBGridColumnsX* columns = column_->Collection())
        emit columns->FilterChanged();
}

void TSTColumnFilterX::Clear() {
    // Reset first, because SetExpressionText leaves keyValues_ untouched for a column without a
    // key field.
    keyValues_ = FilterNull();
    ChangeExpressionText(QString());
}

QString TSTColumnFilterX::ExpressionAsText() const {
    // fetOther, or no operator, writes nothing.
    if (expression_.ExpressionType == fetOther || expression_.Operator1 == fopNone)
        return {};
    // With a list source the text is only the operand, its items quoted when it is a list, with no
    // operator symbols.
    if (listSource_)
        return QuotedValueList(expression_.Operand1);
    QString text = FilterOperatorText(expression_.Operator1, expression_.Operand1);
    if (expression_.Relation != fopNone)
        text += u' ' + QString::fromLatin1(FilterOperatorSymbols.at(expression_.Relation)) + u' ' +
                FilterOperatorText(expression_.Operator2, expression_.Operand2);
    return text;
}

QVariant TSTColumnFilterX::GetOperand1() const {
    // Lookup columns filter on the keys found by SetExpressionText, not on the typed text held in
    // Operand1.
    return GetKeyField().isEmpty() ? expression_.Operand1 : keyValues_;
}

QVariant TSTColumnFilterX::GetOperand2() const {
    return expression_.Operand2;
}

db::TField* TSTColumnFilterX::LookupField() const {
    // Null when the column has no host or the data link is inactive, and also when the field is
    // missing or is not a lookup field.
    const TDBGridColumnsHost* host = column_->Host();
    if (!host || !host->DataLink()->Active())
        return nullptr;
    const db::TDataSet* dataSet = host->DataLink()->DataSet();
    db::TField* field = dataSet ? dataSet->FindField(column_->FieldName()) : nullptr;
    return field && field->Lookup() ? field : nullptr;
}

QString TSTColumnFilterX::GetKeyField() const {
    // The filter's own setting comes first, else the lookup field's key fields, else empty.
    if (!keyField_.isEmpty())
        return keyField_;
    const db::TField* field = LookupField();
    return field ? field->LookupKeyFields() : QString();
}

QString TSTColumnFilterX::GetListField() const {
    if (!listField_.isEmpty())
        return listField_;
    const db::TField* field = LookupField();
    return field ? field->LookupResultField() : QString();
}

db::TDataSet* TSTColumnFilterX::GetListDataSet() const {
    // A list source without a data set falls through to the lookup field's data set.
    if (listSource_ && listSource_->DataSet())
        return listSource_->DataSet();
    const db::TField* field = LookupField();
    return field ? field->LookupDataSet() : nullptr;
}

QString TSTColumnFilterX::GetDataField() const {
    if (!dataField_.isEmpty())
        return dataField_;
    const db::TField* field = LookupField();
    // Without a lookup field the column's own field name is filtered on; with one, its KeyFields.
    return field ? field->KeyFields() : column_->FieldName();
}

bool TSTColumnFilterX::HasValueList() const {
    const TDBGridColumnsHost* host = column_->Host();
    // True with a list source even when its data set is inactive, where GetValueList still returns
    // null.
    return listSource_ || (host && host->HasDatasetCursor());
}

std::shared_ptr<IMemTableDataFieldValueListX> TSTColumnFilterX::GetValueList() const {
    const TDBGridColumnsHost* host = column_->Host();
    db::TDataSet* listDataSet = listSource_ ? listSource_->DataSet() : nullptr;
    // Needs an active grid link and an active data set from the filter's own list source; the
    // lookup field's data set is not used here.
    if (!host || !host->DataLink()->Active() || !listDataSet || !listDataSet->Active())
        return nullptr;
    // ListField names the field in the list data set; without it the column's field name is tried.
    const db::TField* field =
        listDataSet->FindField(listField_.isEmpty() ? column_->FieldName() : listField_);
    if (!field)
        return nullptr;
    // Each call builds a new list bound to the field's name and the list data set.
    auto list = std::make_shared<TDatasetFieldValueListX>();
    list->ChangeFieldName(field->FieldName());
    list->ChangeDataSet(listDataSet);
    return list;
}

void TSTColumnFilterX::Assign(const TSTColumnFilterX& source) {
    dataField_ = source.dataField_;
    // SetVisible notifies the column only on a change.
    SetVisible(source.visible_);
    keyField_ = source.keyField_;
    listField_ = source.listField_;
    listSource_ = source.listSource_;
}

} // namespace kx
