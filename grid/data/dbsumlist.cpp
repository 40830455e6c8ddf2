/*
 * Keeps sums, averages and counts of data set fields. TDBSumListProducer installs its handlers in
 * the data set's event slots and in its master's AfterScroll, chaining to the handlers found
 * there. It recalculates everything by a full scan on open, on settings changes, on filter changes
 * and on master scrolls. Edits, inserts, posts and deletes are followed one record at a time by
 * removing the record's old share and adding its new one. Each total is kept as a double, as exact
 * decimal units, and, for fields IsMoneyField accepts, as money. The collection batches its
 * changes into one ItemsChanged call on the producer.
 */
#include "grid/data/dbsumlist.h"

#include "grid/data/numberfields.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/exception.h"
#include "platform/sys/finally.h"
#include "platform/sys/numberformat.h"
#include "platform/sys/rounding.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kx {
namespace {

using db::TDataSet;
using db::TField;
using TSlot = TDataSet::TDataSetNotifyEvent TDataSet::*;

// The most decimals a running sum is rounded to.
constexpr int kMaxSumDecimals = 8;

// Characters after the first ".", as the decimals of a number's text.
int DecimalsOf(const QString& text) {
    // "12.345" gives 3 and "7" gives 0.
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

// Fields whose AsString is FloatToStr of their value.
bool HoldsFloat(const TField* field) {
    const db::TFieldType type = field->DataType();
    return type == db::ftFloat || type == db::ftCurrency || type == db::ftBCD;
}

// Number fields' AsFloat is the number their text shows, so that the value
// a scan reads from the text and the one a posted row hands over agree.
bool HoldsNumber(const TField* field) {
    return IsNumberFieldType(field->DataType());
}

// Indexed by a count of decimals, from 0 to kMaxSumDecimals.
constexpr std::array<double, kMaxSumDecimals + 1> kPowersOfTen = {1,   1e1, 1e2, 1e3, 1e4,
                                                                  1e5, 1e6, 1e7, 1e8};
constexpr std::array<qint64, kMaxSumDecimals + 1> kUnits = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
// Up to 15 digits, whole numbers are exact in a double, so units and doubles convert without loss.
constexpr double kFifteenDigits = 1e15;
constexpr qint64 kFifteenDigitUnits = 1000000000000000;

// Halves away from zero, for |value| below 10^15.
double RoundedWhole(double value) {
    // Adding ±0.5 and then truncating through the cast rounds halves outward: 2.5 gives 3 and -2.5
    // gives -3. The range limit keeps the cast within qint64.
    return static_cast<double>(static_cast<qint64>(value < 0 ? value - 0.5 : value + 0.5));
}

// When the value's text (15 significant digits, plain notation) has at most
// eight decimals: their count, and the value as a whole number of units of
// the last one. The text then reads back as the value itself.
bool ExactDecimals(double value, int& decimals, qint64& units) {
    decimals = 0;
    units = 0;
    // Zero has no decimals.
    if (value == 0)
        return true;
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-4 || magnitude >= kFifteenDigits)
        return false;
    // A whole value needs no decimals.
    const double whole = RoundedWhole(value);
    if (whole == value) {
        units = static_cast<qint64>(whole);
        return true;
    }
    // Tries 1 to 8 decimals and takes the first scale at which dividing back gives exactly the
    // value. For 0.125, 1.25 and 12.5 are skipped as far from whole; 125 / 1000 equals 0.125, so
    // the result is 125 units at 3 decimals.
    for (decimals = 1; decimals <= kMaxSumDecimals; ++decimals) {
        const double scaled = value * kPowersOfTen[decimals];
        if (std::fabs(scaled) >= kFifteenDigits)
            return false;
        const double scaledWhole = RoundedWhole(scaled);
        // Far from a whole number, the value cannot be the decimal's double.
        if (std::fabs(scaled - scaledWhole) > 1e-12 * (1 + std::fabs(scaledWhole)))
            continue;
        if (scaledWhole / kPowersOfTen[decimals] == value) {
            units = static_cast<qint64>(scaledWhole);
            return true;
        }
    }
    return false;
}

// Units of 10^-from as units of 10^-to (to >= from), unless that leaves 15
// digits.
bool Rescaled(qint64 units, int from, int to, qint64& result) {
    // The check comes before the multiplication so it cannot overflow. For example, 25 units at
    // scale 1 become 2500 at scale 3.
    const qint64 factor = kUnits[static_cast<std::size_t>(to - from)];
    if (std::llabs(units) >= kFifteenDigitUnits / factor)
        return false;
    result = units * factor;
    return true;
}

// Adds two decimals held as units of 10^-scale, at the larger scale; false
// when the result would leave 15 digits.
bool AddDecimal(const TDBSum::TDecimal& a, const TDBSum::TDecimal& b, TDBSum::TDecimal& result) {
    // 1.5 as {15, 1} plus 0.25 as {25, 2} is added at scale 2: 150 + 25 = {175, 2}, which is 1.75.
    const int scale = std::max(a.scale, b.scale);
    qint64 left = 0;
    qint64 right = 0;
    if (!Rescaled(a.units, a.scale, scale, left) || !Rescaled(b.units, b.scale, scale, right) ||
        std::llabs(left + right) >= kFifteenDigitUnits)
        return false;
    result = {left + right, scale};
    return true;
}

double DecimalValue(const TDBSum::TDecimal& decimal) {
    return static_cast<double>(decimal.units) /
           kPowersOfTen[static_cast<std::size_t>(decimal.scale)];
}

// A number's text as a decimal of as many decimals as the text shows, at
// most eight and 15 digits. Further decimals are rounded off, as a scan
// rounds the total it adds them to; false for a tie there, which a scan
// settles by the sign of the total, not of the value.
bool TextDecimal(const QString& text, TDBSum::TDecimal& decimal) {
    // Accepts only an optional sign, digits and an optional '.' fraction, with spaces around them.
    // "1,234" and exponent forms do not match.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([-+]?)(\d*)(?:\.(\d*))?\s*$)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return false;
    QString fraction = match.captured(3);
    bool roundUp = false;
    // Rounds at the ninth decimal: "0.123456789" becomes 12345679 units at 8 decimals.
    // "0.123456785", an exact tie, is refused.
    if (fraction.size() > kMaxSumDecimals) {
        const QStringView rest = QStringView(fraction).mid(kMaxSumDecimals);
        const bool tie = rest.front() == u'5' && std::all_of(rest.begin() + 1, rest.end(),
                                                             [](QChar c) { return c == u'0'; });
        if (tie)
            return false;
        roundUp = rest.front() >= u'5';
        fraction.truncate(kMaxSumDecimals);
    }
    const QString digits = match.captured(2) + fraction;
    // "", "." and "-" leave no digits; more than 15 digits is refused.
    if (digits.isEmpty() || digits.size() > 15)
        return false;
    decimal.units = digits.toLongLong() + (roundUp ? 1 : 0);
    if (match.captured(1) == u"-")
        decimal.units = -decimal.units;
    decimal.scale = static_cast<int>(fraction.size());
    return true;
}

// The field's value as an exact decimal, read as a scan reads it: a null
// field is 0, a number the decimal whose double it is, anything else its
// text (a difference of two amounts, 0.19999999999999998, reads "0.2").
// False for a value that is no number of at most eight decimals.
bool FieldDecimal(const TField* field, TDBSum::TDecimal& decimal) {
    decimal = {};
    if (field->IsNull())
        return true;
    // Number fields are tried as an exact double first, and their text is read only when that
    // fails.
    if (HoldsNumber(field) && ExactDecimals(field->AsFloat(), decimal.scale, decimal.units))
        return true;
    return TextDecimal(field->AsString(), decimal);
}

// The running total of one sum during a scan: each addition is rounded to
// the decimals the values' texts have shown so far (shared by all sums of
// the scan, at most eight). Whole numbers of units stand in for the text
// arithmetic while the total keeps within 15 digits, where both agree.
class TRunningSum {
public:
    explicit TRunningSum(const TField* field)
        : field_(field), holdsNumber_(field && HoldsNumber(field)) {}

    // Tries in order: the exact double, skipping a null, the text as an exact decimal, and finally
    // floating-point text arithmetic.
    void Add(int& decimals) {
        // A null number reads as 0, which adds nothing either way.
        if (holdsNumber_ && AddExact(field_->AsFloat(), decimals))
            return;
        if (field_->IsNull())
            return;
        const QString text = field_->AsString();
        TDBSum::TDecimal decimal;
        if (TextDecimal(text, decimal) && AddUnits(decimal.units, decimal.scale, decimals))
            return;
        // One value added through the text arithmetic makes FollowedExactly false for the rest of
        // the scan.
        followedExactly_ = false;
        AddText(text, decimals);
    }
    double Total() const {
        return exact_ ? static_cast<double>(scaled_) / kPowersOfTen[scale_] : total_;
    }
    // Whether every value was added as an exact decimal; the total is then
    // Decimal().
    bool FollowedExactly() const { return followedExactly_; }
    TDBSum::TDecimal Decimal() const { return {scaled_, scale_}; }

private:
    bool AddExact(double value, int& decimals) {
        int valueDecimals = 0;
        qint64 units = 0;
        return exact_ && ExactDecimals(value, valueDecimals, units) &&
               AddUnits(units, valueDecimals, decimals);
    }

    // The scale is the larger of the shared decimals and the value's decimals, and the shared
    // count is raised to it. A total of {15, 1} plus {25, 2} with 1 shared decimal gives {175, 2},
    // and the later values of every sum round to at least 2 decimals.
    bool AddUnits(qint64 units, int valueDecimals, int& decimals) {
        if (!exact_)
            return false;
        const int target = std::max(decimals, valueDecimals);
        qint64 previous = 0;
        qint64 added = 0;
        if (!Rescaled(scaled_, scale_, target, previous) ||
            !Rescaled(units, valueDecimals, target, added) ||
            std::llabs(previous + added) >= kFifteenDigitUnits)
            return false;
        scaled_ = previous + added;
        scale_ = decimals = target;
        return true;
    }

    void AddText(const QString& text, int& decimals) {
        const double total = Total();
        // The decimals grow to the most shown by the shared count, the text, or the total's own
        // text, but never beyond 8.
        decimals =
            std::min(kMaxSumDecimals,
                     std::max({decimals, DecimalsOf(text), DecimalsOf(sys::FloatToStr(total))}));
        total_ = sys::RoundHalfAwayFromZero(total + sys::AmountTextToFloat(text), decimals);
        const double scaled = total_ * kPowersOfTen[decimals];
        // When the rounded total is again a whole number of units, the exact arithmetic resumes
        // from it.
        exact_ = std::fabs(scaled) < kFifteenDigits &&
                 RoundedWhole(scaled) / kPowersOfTen[decimals] == total_;
        scaled_ = exact_ ? static_cast<qint64>(RoundedWhole(scaled)) : 0;
        scale_ = decimals;
    }

    const TField* field_;
    bool holdsNumber_;
    bool followedExactly_ = true;
    // While exact_ the total is scaled_ units of 10^-scale_, else total_.
    bool exact_ = true;
    qint64 scaled_ = 0;
    int scale_ = 0;
    double total_ = 0;
};

// The value an average adds: the field's text read back as a number.
double AverageTerm(const TField* field) {
    // Float-type fields holding an exact decimal give their double directly; every other field
    // goes through its text.
    if (HoldsFloat(field) && !field->IsNull()) {
        int decimals = 0;
        qint64 units = 0;
        const double value = field->AsFloat();
        if (ExactDecimals(value, decimals, units))
            return value;
    }
    return sys::AmountTextToFloat(field->AsString());
}

double ValueOf(const TField* field) {
    return field->IsNull() ? 0 : field->AsFloat();
}

// A count without a field counts every record; one with a field counts only non-null values.
bool CountsRecord(const TField* field) {
    return !field || !field->IsNull();
}

// No counted values gives 0 rather than dividing by zero.
double Average(double sum, int count) {
    return count == 0 ? 0 : sum / count;
}

} // namespace

// ---- TDBSum and its collection ---------------------------------------------

void TDBSum::AddExactly(bool known, TDecimal decimal, int sign) {
    decimal.units *= sign;
    // Once exactness is lost, by a value that is not an exact decimal or by leaving 15 digits, it
    // stays lost until ResetSums. A sign of -1 subtracts.
    exact_ = exact_ && known && AddDecimal(exactTotal_, decimal, exactTotal_);
}

void TDBSum::UpdateValue() {
    // A money sum shows 0 once refused. An exact plain sum replaces the floating value with the
    // exact total, and an exact average divides the exact total instead of the running double.
    if (money_)
        value_ = refused_ ? 0 : moneyTotal_.ToStored();
    else if (groupOperation_ == goSum && exact_)
        value_ = DecimalValue(exactTotal_);
    if (groupOperation_ == goAvg) {
        if (exact_)
            runningSum_ = DecimalValue(exactTotal_);
        value_ = Average(runningSum_, nonNullCount_);
    }
}

void TDBSum::SetFieldName(const QString& fieldName) {
    if (fieldName == fieldName_)
        return;
    fieldName_ = fieldName;
    // Changing the field name goes through the collection, which recalculates now or at the last
    // EndUpdate.
    collection_->Changed();
}

void TDBSum::SetGroupOperation(TGroupOperation operation) {
    if (operation == groupOperation_)
        return;
    groupOperation_ = operation;
    collection_->Changed();
}

TDBSum* TDBSumCollection::Add() {
    items_.push_back(std::unique_ptr<TDBSum>(new TDBSum(this)));
    Changed();
    return items_.back().get();
}

void TDBSumCollection::Delete(int index) {
    // The index is not checked.
    items_.erase(items_.begin() + index);
    Changed();
}

void TDBSumCollection::Clear() {
    items_.clear();
    Changed();
}

void TDBSumCollection::EndUpdate() {
    // Only the outermost EndUpdate notifies, and only if something changed. With two BeginUpdate
    // calls, three changes and two EndUpdate calls, the producer hears of it once.
    if (--updateCount_ > 0 || !changedWhileUpdating_)
        return;
    changedWhileUpdating_ = false;
    producer_->ItemsChanged();
}

TDBSum* TDBSumCollection::FindSum(TGroupOperation operation, const QString& fieldName) const {
    for (const auto& item : items_) {
        // Field names compare ignoring case; the first match wins.
        if (item->groupOperation_ == operation &&
            item->fieldName_.compare(fieldName, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

void TDBSumCollection::Changed() {
    if (updateCount_ > 0)
        changedWhileUpdating_ = true;
    else
        producer_->ItemsChanged();
}

// ---- Hooking ----------------------------------------------------------------

// The handlers found in the data sets' slots; shared with the installed
// handlers, which outlive the producer when they cannot be taken back.
struct TDBSumListProducer::THook {
    TDBSumListProducer* producer = nullptr;
    QPointer<TDataSet> dataSet;
    QPointer<TDataSet> master;
    // The slot handlers found at hook time, indexed by hooked event.
    std::array<TDataSet::TDataSetNotifyEvent, heCount> saved;
};

struct TDBSumListProducer::THandler {
    std::shared_ptr<THook> hook;
    THookedEvent event;

    void operator()(TDataSet* sender) const {
        // The slot holding this handler may be reassigned while it runs.
        const std::shared_ptr<THook> held = hook;
        const TDataSet::TDataSetNotifyEvent saved = held->saved[event];
        // After unhooking, the handler only forwards to the saved one.
        if (held->producer)
            held->producer->HandleEvent(event, sender, saved);
        else if (saved)
            saved(sender);
    }
};

namespace {

// The slot of each hooked event, by its number. AfterScroll appears twice, once for the data set
// and once for the master.
constexpr std::array<TSlot, 8> kSlots = {
    &TDataSet::AfterClose, &TDataSet::AfterEdit,   &TDataSet::AfterInsert,  &TDataSet::AfterOpen,
    &TDataSet::AfterPost,  &TDataSet::AfterScroll, &TDataSet::BeforeDelete, &TDataSet::AfterScroll};

} // namespace

TDBSumListProducer::TDBSumListProducer(QObject* owner) : QObject(owner) {}

TDBSumListProducer::~TDBSumListProducer() {
    // Handlers that cannot be removed stay behind but only forward.
    UnhookDataSetEvents();
}

void TDBSumListProducer::HookDataSetEvents() {
    // Without a data set, or when already hooked, nothing is installed.
    if (!dataSet_ || hook_)
        return;
    hook_ = std::make_shared<THook>();
    hook_->producer = this;
    hook_->dataSet = dataSet_;
    if (db::TDataSource* masterSource = dataSet_->MasterSource())
        hook_->master = masterSource->DataSet();
    for (int event = 0; event < heCount; ++event) {
        // The master's scroll slot lives on the master data set; it is skipped when there is no
        // master.
        TDataSet* owner = event == heMasterAfterScroll ? hook_->master.data() : dataSet_.data();
        if (!owner)
            continue;
        TDataSet::TDataSetNotifyEvent& slot = owner->*kSlots[static_cast<std::size_t>(event)];
        // The handler found is saved, and ours replaces it and calls it in turn.
        hook_->saved[static_cast<std::size_t>(event)] = slot;
        slot = THandler{hook_, static_cast<THookedEvent>(event)};
    }
}

void TDBSumListProducer::UnhookDataSetEvents() {
    if (!hook_)
        return;
    // Cleared first, so any handler left in a slot only forwards.
    hook_->producer = nullptr;
    for (int event = 0; event < heCount; ++event) {
        TDataSet* owner =
            event == heMasterAfterScroll ? hook_->master.data() : hook_->dataSet.data();
        if (!owner)
            continue;
        TDataSet::TDataSetNotifyEvent& slot = owner->*kSlots[static_cast<std::size_t>(event)];
        const THandler* installed = slot.target<THandler>();
        // A slot is restored only while it still holds our handler for that event; a handler
        // someone installed later stays, and its chain reaches ours, which just forwards.
        if (installed && installed->hook == hook_ && installed->event == event)
            slot = hook_->saved[static_cast<std::size_t>(event)];
    }
    // Handlers left in slots still share the hook.
    hook_.reset();
}

void TDBSumListProducer::HandleEvent(THookedEvent event, TDataSet* sender,
                                     const TDataSet::TDataSetNotifyEvent& saved) {
    // Scroll, master scroll and before-delete call the earlier handler before the sums react; the
    // other events call it after.
    const bool savedFirst =
        event == heAfterScroll || event == heBeforeDelete || event == heMasterAfterScroll;
    if (savedFirst && saved)
        saved(sender);
    // An inactive producer only forwards.
    if (active_) {
        switch (event) {
        case heAfterClose:
            DataSetAfterClose();
            break;
        case heAfterEdit:
            DataSetAfterEdit();
            break;
        case heAfterInsert:
            DataSetAfterInsert();
            break;
        case heAfterOpen:
            RecalculateSums();
            break;
        case heAfterPost:
            DataSetAfterPost();
            break;
        case heAfterScroll:
            DataSetAfterScroll();
            break;
        case heBeforeDelete:
            DataSetBeforeDelete();
            break;
        case heMasterAfterScroll:
            MasterAfterScroll();
            break;
        case heCount:
            break;
        }
    }
    if (!savedFirst && saved)
        saved(sender);
}

// ---- Switching and settings -------------------------------------------------

void TDBSumListProducer::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    // Sums are reset and the old data set unhooked; a producer that was active hooks the new one
    // and recalculates. A fresh refusalTold_ lets the new data set's first money refusal be told.
    const bool wasActive = active_;
    SwitchOff(true);
    UnhookDataSetEvents();
    dataSet_ = dataSet;
    refusalTold_ = false;
    if (wasActive)
        SwitchOn(true);
}

void TDBSumListProducer::Reactivate() {
    // Hooks if needed and rescans.
    if (dataSet_ && active_)
        SwitchOn(true);
}

void TDBSumListProducer::SetActive(bool active) {
    if (active == active_)
        return;
    if (active)
        SwitchOn(true);
    else
        SwitchOff(true);
}

void TDBSumListProducer::SwitchOn(bool recalculate) {
    // SwitchOff leaves the hooks installed; HandleEvent ignores events while inactive.
    active_ = true;
    HookDataSetEvents();
    if (recalculate)
        RecalculateSums();
}

void TDBSumListProducer::SwitchOff(bool reset) {
    active_ = false;
    if (reset)
        ResetSums();
}

void TDBSumListProducer::SetExternalRecalc(bool externalRecalc) {
    if (externalRecalc == externalRecalc_)
        return;
    externalRecalc_ = externalRecalc;
    // With an external recalculation, RecalculateSums still resets and fires OnRecalcAll but skips
    // the scan.
    RecalculateSums();
}

void TDBSumListProducer::SetVirtualRecords(bool virtualRecords) {
    if (virtualRecords == virtualRecords_)
        return;
    virtualRecords_ = virtualRecords;
    // Only switching virtual records on triggers a rescan.
    if (virtualRecords)
        RecalculateSums();
}

void TDBSumListProducer::ItemsChanged() {
    RecalculateSums();
}

void TDBSumListProducer::Fire(const TNotifyEvent& event) {
    if (event)
        event(this);
}

// ---- Record numbers ---------------------------------------------------------

int TDBSumListProducer::RecordNumber() const {
    // Without a data set, these report 0 and moves do nothing.
    return dataSet_ ? dataSet_->RecNo() : 0;
}

void TDBSumListProducer::GoToRecordNumber(int recordNumber) {
    if (dataSet_)
        dataSet_->SetRecNo(recordNumber);
}

int TDBSumListProducer::RecordTotal() const {
    return dataSet_ ? dataSet_->RecordCount() : 0;
}

bool TDBSumListProducer::HasRecordNumbers() const {
    return dataSet_ && dataSet_->IsSequenced();
}

// ---- Full recalculation -----------------------------------------------------

void TDBSumListProducer::ResetSums() {
    // Every total, exact state and money state goes back to zero; editStartValue_ is left as it
    // is.
    for (int i = 0; i < sums_.Count(); ++i) {
        TDBSum* sum = sums_.Items(i);
        sum->value_ = 0;
        sum->contribution_ = 0;
        sum->runningSum_ = 0;
        sum->nonNullCount_ = 0;
        sum->exact_ = true;
        sum->exactTotal_ = {};
        sum->exactContribution_ = {};
        sum->money_ = false;
        sum->refused_ = false;
        sum->moneyTotal_ = {};
        sum->moneyContribution_ = {};
    }
    Fire(SumListChanged);
}

void TDBSumListProducer::RecalculateSums() {
    // A rescan needs an active producer, an open data set and installed hooks.
    if (!active_ || !dataSet_ || !dataSet_->Active() || !hook_)
        return;
    ResetSums();
    Fire(OnRecalcAll);
    // Runs on success and on an exception alike. It notes the filter for DataSetAfterScroll to
    // compare against and clears changing_, which SumRecords sets.
    const auto finish = [this] {
        notedFiltered_ = dataSet_->Filtered();
        notedFilter_ = dataSet_->Filter();
        changing_ = false;
        Fire(SumListChanged);
    };
    try {
        if (!externalRecalc_) {
            // Sums that are not Counted need no scan.
            if (ScanNeeded())
                ScanRecords();
            // Totals that fit again are told of their next refusal.
            bool refused = false;
            for (int i = 0; i < sums_.Count(); ++i)
                refused = refused || sums_.Items(i)->refused_;
            // refusalTold_ is cleared once no sum refuses any longer.
            refusalTold_ = refusalTold_ && refused;
            Fire(OnAfterRecalcAll);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

bool TDBSumListProducer::FollowsExactly() const {
    for (int i = 0; i < sums_.Count(); ++i) {
        const TDBSum* sum = sums_.Items(i);
        // Counts ignore exactness.
        if (sum->Counted() && sum->groupOperation_ != goCount && !sum->exact_)
            return false;
    }
    return true;
}

bool TDBSumListProducer::ScanNeeded() const {
    for (int i = 0; i < sums_.Count(); ++i) {
        if (sums_.Items(i)->Counted())
            return true;
    }
    return false;
}

std::vector<TField*> TDBSumListProducer::ItemFields() const {
    std::vector<TField*> fields;
    for (int i = 0; i < sums_.Count(); ++i) {
        const TDBSum* sum = sums_.Items(i);
        // One entry per sum, in collection order, with null for a sum that has no field name.
        fields.push_back(sum->fieldName_.isEmpty() ? nullptr
                                                   : dataSet_->FieldByName(sum->fieldName_));
    }
    return fields;
}

void TDBSumListProducer::ScanRecords() {
    TDataSet* dataSet = dataSet_;
    dataSet->DisableControls();
    // The controls come back also when a record cannot be read.
    try {
        SumRecords(*dataSet);
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}

void TDBSumListProducer::AddMoney(TDBSum* sum, const TField* field, sys::Money taken, int sign) {
    // A refused money sum ignores every change until it is reset.
    if (sum->refused_)
        return;
    try {
        // taken is the record's share before the edit, so a post adds the new amount minus the
        // old.
        const sys::Money amount = field->AsMoney() - taken;
        if (sign > 0)
            sum->moneyTotal_ += amount;
        else
            sum->moneyTotal_ -= amount;
    } catch (const EConvertError&) {
        sum->refused_ = true;
        // The total drops to zero, so UpdateValue shows 0.
        sum->moneyTotal_ = {};
        // Found inside layouts, paints and data-set events, which no
        // exception may leave: told once the work that asked is over.
        if (!std::exchange(refusalTold_, true))
            sys::TellLater(std::current_exception());
    }
}

void TDBSumListProducer::SumRecords(TDataSet& dataSet) {
    const std::vector<TField*> fields = ItemFields();
    // Scroll events from this scan find changing_ set and do not start a recalculation; finish
    // clears it.
    changing_ = true;
    // The decimals shared by all sums of this scan.
    int decimals = 0;
    struct TScanItem {
        TDBSum* sum;
        const TField* field;
        TRunningSum total;
    };
    std::vector<TScanItem> items;
    for (int i = 0; i < sums_.Count(); ++i) {
        TDBSum* sum = sums_.Items(i);
        const TField* field = fields[static_cast<std::size_t>(i)];
        if (!sum->Counted())
            continue;
        // Money arithmetic is used only for sums, and only when IsMoneyField is set and accepts
        // the field.
        sum->money_ = sum->groupOperation_ == goSum && IsMoneyField && IsMoneyField(field);
        items.push_back({sum, field, TRunningSum(field)});
    }
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        for (TScanItem& item : items) {
            switch (item.sum->groupOperation_) {
            case goSum:
                if (item.sum->money_)
                    AddMoney(item.sum, item.field, {}, 1);
                else
                    item.total.Add(decimals);
                break;
            case goAvg: {
                if (!item.field->IsNull())
                    ++item.sum->nonNullCount_;
                // An average keeps three things: its non-null count, a running double and the
                // exact total.
                item.sum->runningSum_ += AverageTerm(item.field);
                TDBSum::TDecimal term;
                item.sum->AddExactly(FieldDecimal(item.field, term), term, 1);
                break;
            }
            case goCount:
                if (CountsRecord(item.field))
                    item.sum->value_ += 1;
                break;
            }
        }
    }
    // The scan ends back on the first record.
    dataSet.First();
    for (TScanItem& item : items) {
        if (item.sum->groupOperation_ == goSum && !item.sum->money_) {
            // A plain sum takes its running total, and it stays exact only if every value was an
            // exact decimal.
            item.sum->value_ = item.total.Total();
            item.sum->exact_ = item.total.FollowedExactly();
            item.sum->exactTotal_ = item.total.Decimal();
        }
        item.sum->UpdateValue();
    }
}

// ---- Incremental updates ----------------------------------------------------
// Sums and averages follow each change in exact decimals as well as in
// floating point; while every value is such a decimal, the aggregates are
// those of the exact totals, the very numbers a scan gives.

void TDBSumListProducer::DataSetAfterEdit() {
    // Notes each record's current share before editing so that the post can subtract it. A count
    // notes 1 or 0, a money sum its amount, and the others the value, the starting variant and the
    // exact decimal; a value that is not a decimal drops exactness.
    const std::vector<TField*> fields = ItemFields();
    for (int i = 0; i < sums_.Count(); ++i) {
        TDBSum* sum = sums_.Items(i);
        const TField* field = fields[static_cast<std::size_t>(i)];
        if (!sum->Counted())
            continue;
        if (sum->groupOperation_ == goCount) {
            sum->contribution_ = CountsRecord(field) ? 1 : 0;
        } else if (sum->money_) {
            sum->moneyContribution_ = field->AsMoney();
        } else {
            sum->contribution_ = ValueOf(field);
            sum->editStartValue_ = field->AsVariant();
            if (!FieldDecimal(field, sum->exactContribution_))
                sum->exact_ = false;
        }
    }
}

void TDBSumListProducer::DataSetAfterInsert() {
    for (int i = 0; i < sums_.Count(); ++i) {
        TDBSum* sum = sums_.Items(i);
        // A new record contributes nothing yet. Its starting value is Null, so an average counts
        // it as a new non-null value when posted.
        sum->contribution_ = 0;
        sum->exactContribution_ = {};
        sum->moneyContribution_ = {};
        if (sum->groupOperation_ != goCount)
            sum->editStartValue_ = db::NullVariant();
    }
}

void TDBSumListProducer::DataSetAfterPost() {
    const std::vector<TField*> fields = ItemFields();
    for (int i = 0; i < sums_.Count(); ++i) {
        TDBSum* sum = sums_.Items(i);
        const TField* field = fields[static_cast<std::size_t>(i)];
        if (!sum->Counted())
            continue;
        if (sum->money_) {
            // Adds the new amount less the amount noted at edit time.
            AddMoney(sum, field, sum->moneyContribution_, 1);
            sum->UpdateValue();
            continue;
        }
        if (sum->groupOperation_ != goCount) {
            TDBSum::TDecimal value;
            // The exact total loses the old share and gains the new one.
            sum->AddExactly(true, sum->exactContribution_, -1);
            sum->AddExactly(FieldDecimal(field, value), value, 1);
        }
        switch (sum->groupOperation_) {
        case goSum:
            // With a total of 10, an old share of 3 and a new value of 5, the total becomes 12.
            sum->value_ = sum->value_ - sum->contribution_ + ValueOf(field);
            break;
        case goAvg: {
            // A value going from null to non-null raises the count; from non-null to null it
            // lowers the count.
            const bool wasNull = db::VarIsNullOrEmpty(sum->editStartValue_);
            if (field->IsNull()) {
                if (!wasNull)
                    --sum->nonNullCount_;
                sum->runningSum_ -= sum->contribution_;
            } else {
                if (wasNull)
                    ++sum->nonNullCount_;
                sum->runningSum_ = sum->runningSum_ - sum->contribution_ + field->AsFloat();
            }
            break;
        }
        case goCount:
            sum->value_ = sum->value_ - sum->contribution_ + (CountsRecord(field) ? 1 : 0);
            break;
        }
        sum->UpdateValue();
    }
    // Listeners hear of the post once, after every sum is updated.
    Fire(SumListChanged);
}

void TDBSumListProducer::DataSetBeforeDelete() {
    // Subtracts the record's current values before it disappears.
    const std::vector<TField*> fields = ItemFields();
    for (int i = 0; i < sums_.Count(); ++i) {
        TDBSum* sum = sums_.Items(i);
        const TField* field = fields[static_cast<std::size_t>(i)];
        if (!sum->Counted())
            continue;
        if (sum->money_) {
            AddMoney(sum, field, {}, -1);
            sum->UpdateValue();
            continue;
        }
        if (sum->groupOperation_ != goCount) {
            TDBSum::TDecimal value;
            sum->AddExactly(FieldDecimal(field, value), value, -1);
        }
        switch (sum->groupOperation_) {
        case goSum:
            sum->value_ -= ValueOf(field);
            break;
        case goAvg:
            sum->runningSum_ -= ValueOf(field);
            if (!field->IsNull())
                --sum->nonNullCount_;
            break;
        case goCount:
            if (CountsRecord(field))
                sum->value_ -= 1;
            break;
        }
        sum->UpdateValue();
    }
    Fire(SumListChanged);
}

void TDBSumListProducer::DataSetAfterScroll() {
    // Scrolls from this producer's own scan are ignored.
    if (changing_)
        return;
    // Rescans when filtering is switched on or off, or when the filter text changes while
    // filtering is on.
    const bool filterChanged = dataSet_->Filtered() && dataSet_->Filter() != notedFilter_;
    if (filterChanged || dataSet_->Filtered() != notedFiltered_)
        RecalculateSums();
}

void TDBSumListProducer::DataSetAfterClose() {
    // Closing the data set empties every sum and ends any scan state.
    ResetSums();
    Fire(SumListChanged);
    changing_ = false;
}

void TDBSumListProducer::MasterAfterScroll() {
    // A master move changes the detail records, so the sums are rescanned unless a scan is already
    // running.
    if (!changing_)
        RecalculateSums();
}

} // namespace kx

#include "moc_dbsumlist.cpp"
