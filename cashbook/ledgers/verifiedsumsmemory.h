#pragma once
// The verified sums that postings read, kept from one posting to the next:
// verifying the records of a month one after another would otherwise sum all
// of the month's verified records again for each.
//
// What is kept lives in the connection's temporary tables, so it commits
// and rolls back with what changed the records. Triggers of the connection
// on the records table keep it right through every change this connection
// makes; a commit of any other connection, or a rebuilt records table,
// forgets it all.

#include "cashbook/ledgers/ledgerfigures.h"

namespace kx::db {
class TDatabase;
}

namespace kx::cashbook {

class TVerifiedSumsMemory {
public:
    // Inside a transaction, so that no other connection commits while what
    // is kept is used: after it, what is kept holds the file as it is.
    explicit TVerifiedSumsMemory(db::TDatabase& database);

    // The sums over the row's dates, as kept or read now.
    TVerifiedSums Sums(const TLedgerRowKey& row);

private:
    struct TFileState {
        qint64 Version = 0;
        qint64 RecordsRoot = 0;
    };

    void Make();
    void Forget(const TFileState& now);

    db::TDatabase& database_;
};

} // namespace kx::cashbook
