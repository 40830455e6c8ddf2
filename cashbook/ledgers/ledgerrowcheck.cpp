/*
 * Decides whether a ledger row being saved from an entry window needs the user's confirmation.
 * FiguresTyped first lets through only rows that are new or whose period, account or an amount
 * changed. TypedLedgerRowQuestion then builds a TLedgerRowKey from the current row and gets the
 * verified records' figures for that key from VerifiedLedgerFigures. It compares them with the
 * typed figures through LedgerDifferences and words the question from the differences.
 */
#include "cashbook/ledgers/ledgerrowcheck.h"

#include "cashbook/ledgers/ledgerfigures.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"

namespace kx::cashbook {
namespace {

// A date as its column stores it, whether the field holds a date or its
// text.
QString StoredDate(const QVariant& value) {
    // Goes through the "D" binding and back to text, so a date value and its text end up in one
    // form for the key.
    return SqlBindingOf(QStringLiteral("D"), value.toString()).toString();
}

QStringList PeriodFields(TLedgerView view) {
    if (view == TLedgerView::Day)
        return {QStringLiteral("MONEY_DAY_DATE")};
    return {QStringLiteral("MONEY_MONTH"), QStringLiteral("MONEY_START_DATE"),
            QStringLiteral("MONEY_END_DATE")};
}

QStringList AmountFields(TLedgerView view) {
    const TLedgerNames& names = LedgerNames(view);
    return {names.PriorField, names.IntoField, names.OutField, names.TodayField};
}

// A new row, or one whose period, account or an amount differs from the
// stored row's.
bool FiguresTyped(TLedgerView view, db::TDataSet& list) {
    // A row being inserted has no old values to compare, so it always counts as typed.
    if (list.State() == db::dsInsert)
        return true;
    for (const QString& name :
         PeriodFields(view) + QStringList{QStringLiteral("MONEY_ACCOUNT_ID")}) {
        const db::TField* field = list.FieldByName(name);
        // Period and account are compared as raw values; the amounts below are compared as money,
        // so a stored double and the same sum typed count as equal.
        if (field->Value() != field->OldValue())
            return true;
    }
    for (const QString& name : AmountFields(view)) {
        const db::TField* field = list.FieldByName(name);
        if (field->AsMoney() != sys::Money::FromStored(field->OldValue().toDouble()))
            return true;
    }
    return false;
}

} // namespace

QString TypedLedgerRowQuestion(TLedgerView view, db::TDataSet& list, QString& field) {
    // Cleared first so that field is empty whenever no question is returned.
    field.clear();
    if (!FiguresTyped(view, list))
        return {};
    const bool day = view == TLedgerView::Day;
    const auto text = [&list](const QString& name) { return list.FieldByName(name)->AsString(); };
    const QString& periodField = LedgerNames(view).PeriodField;
    TLedgerRowKey key;
    key.View = view;
    key.AccountId = text(QStringLiteral("MONEY_ACCOUNT_ID"));
    if (day) {
        // In the day view the one date is the key and both ends of the period.
        key.Key = StoredDate(list.FieldByName(periodField)->Value());
        key.Start = key.End = key.Key;
    } else {
        key.Key = text(periodField);
        key.Start = StoredDate(list.FieldByName(QStringLiteral("MONEY_START_DATE"))->Value());
        key.End = StoredDate(list.FieldByName(QStringLiteral("MONEY_END_DATE"))->Value());
    }
    // Only an edited row has a stored key, so that the key it had can be told apart from the one
    // typed; an insert leaves StoredKey unset.
    if (list.State() == db::dsEdit) {
        const QVariant stored = list.FieldByName(periodField)->OldValue();
        key.StoredKey = day ? StoredDate(stored) : stored.toString();
    }
    const QStringList amounts = AmountFields(view);
    const auto amount = [&list, &amounts](int i) {
        return list.FieldByName(amounts[i])->AsMoney();
    };
    // Built in AmountFields order: carried over, in, out, balance.
    const TLedgerFigures typed{amount(0), amount(1), amount(2), amount(3)};
    const TLedgerFigures records = VerifiedLedgerFigures(key);
    const QList<TLedgerDifference> differences = LedgerDifferences(view, typed, records);
    if (differences.isEmpty())
        return {};
    // Figure indexes amounts, so the differences must number figures in that same order.
    field = amounts[differences.first().Figure];
    return LedgerRowName(view, text(QStringLiteral("MONEY_ACCOUNT_NAME")), key.Key) +
           QStringLiteral("与已审核的记录不一致：\n") + DifferenceLines(differences).join(u'\n') +
           QStringLiteral("\n是否按录入的金额保存");
}

} // namespace kx::cashbook
