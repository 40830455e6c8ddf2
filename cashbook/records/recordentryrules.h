#pragma once
// What the record entry window decides without its widgets: the duplicate
// checks and automatic values it hands to the list's query, how a numbering
// scope reaches them, the checks a record passes before it is saved, and
// the colour of the status panel.

#include "cashbook/records/entrylayout.h"
#include "cashbook/records/numberingscope.h"
#include "core/fieldsdata.h"
#include "platform/ui/colors.h"

#include <QString>

#include <optional>

namespace kx::cashbook {

// The record-number check (left out in numbering mode 3), then the
// internal-number check; both refuse a row the select finds.
TCheckDataArray EntryCheckData(int numberingMode);

// The automatic values of a new record: the generated record number (only
// when autoRecordNumber), the creator and dates of the day the window
// opened, the status "未审核" and the internal time stamp.
TInsertDataArray EntryInsertData(bool autoRecordNumber, const QString& userName,
                                 const QString& today);

// Writes the scope's conditions into the record-number check and the
// record-number counter of the arrays, which the list's query shares.
void ApplyNumberingScope(const TNumberingScope& scope, const TCheckDataArray& checks,
                         const TInsertDataArray& values);

// A record moved into another numbering scope has its number checked there
// even when it kept it.
void RecheckNumberInNewScope(const TCheckDataArray& checks);

// A number the user typed, or a stored record's, may already stand on a
// voucher: a duplicate found at its save is refused. Only a number the
// program drew is drawn anew when another record took it meanwhile.
void SetNumberDrawnAgain(const TCheckDataArray& checks, bool drawnAgain);

// What the user is told when the number the program drew was taken by
// another record by the time she saved and a new one was drawn.
QString NumberDrawnAgainMessage(const QString& numberCaption, const QString& oldNumber,
                                const QString& newNumber);

// What a generated record number becomes when the record's subject is
// chosen anew: kept while the numbering scope stays the same; the stored
// number again when a stored record returns to the scope it is stored in;
// otherwise a number generated in the new scope.
enum class TNumberOnNewSubject { Kept, Stored, Generated };
TNumberOnNewSubject NumberOnNewSubject(const TNumberingScope& before, const TNumberingScope& after,
                                       const std::optional<TNumberingScope>& stored);

// What the user is told when a stored record's number changed with its
// subject, before she saves it; numberCaption is slot 1's caption.
QString NumberChangedMessage(const QString& numberCaption, const QString& oldNumber,
                             const QString& newNumber);

// The texts the save checks read: the three edits as shown and the
// record's internal number and subject.
struct TEntrySaveTexts {
    QString MoneyId;
    QString MoneyIdCaption; // caption of slot 1
    QString MoneyDate;
    QString AccountName;
    QString RecordId;
    QString SubjectId;
};

enum class TEntryFocus { None, MoneyId, MoneyDate };

struct TEntrySaveRefusal {
    QString Message; // empty: the record may go on to be saved
    TEntryFocus Focus = TEntryFocus::None;
};

// The first save check the record fails, in the order the user is told.
TEntrySaveRefusal EntrySaveRefusal(const TEntrySaveTexts& texts);

// The refusal of a typed amount, number or date that is none (a month 13,
// the 30th of February, letters pasted into an amount) or an amount longer
// than maxLength once its grouping commas are dropped: the slot's caption
// and "是错误的数据", as the query's field rules say it; empty for an empty
// or valid text and for text inputs. The amount is read as its box hands it
// to the field, so a save from inside the box reads it as one after leaving.
QString BadEntryMessage(TEntryInput input, const QString& caption, const QString& text,
                        int maxLength);

// Light violet for an unverified record, pale khaki for anything else.
ui::TColor StatusPanelColor(const QString& status);

} // namespace kx::cashbook
