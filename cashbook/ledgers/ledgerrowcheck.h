#pragma once
// A ledger row saved from an entry window keeps what the user typed, but
// when its figures then disagree with the verified records she is asked
// first, told by how much.

#include "cashbook/ledgers/ledgerviews.h"

#include <QString>

namespace kx {

namespace db {
class TDataSet;
}

namespace cashbook {

// The question before the current row of the list (being added or edited)
// is written: empty when neither its period, its account nor an amount was
// typed (a note alone), or when its figures agree with the verified
// records. field names the amount of the first figure that disagrees.
QString TypedLedgerRowQuestion(TLedgerView view, db::TDataSet& list, QString& field);

} // namespace cashbook
} // namespace kx
