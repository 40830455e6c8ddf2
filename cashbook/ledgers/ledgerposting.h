#pragma once
// Posting a verified in/out record into the day and month ledgers of its
// fund account, and taking it back when the verification is withdrawn.

#include "platform/sys/money.h"

#include <QString>

#include <functional>

namespace kx::cashbook {

// Writes the record's new status; false (after telling the user) when it
// could not.
using TStampRecord = std::function<bool()>;

// What a posting came to, each text as the user is to be told it.
struct TPostingResult {
    // The checks, both ledger stages and the stamp all succeeded.
    bool Done = false;
    // When not done: the check that refused the posting (the date in two
    // month rows, a verified ledger row ...), or the ledger that could not
    // be written. Both are empty when the stamp failed: it told the user.
    QString Refusal;
    QString Failure;
    // When done: the ledger rows it went into that disagree with the verified
    // records (a row typed by hand, say), which and by how much; empty when
    // they agree.
    QString Disagreement;

    explicit operator bool() const { return Done; }
};

// DateText is the record's date "YYYY-MM-DD", into and out its amounts;
// Post true verifies, false takes back.
// The checks, both ledger stages and stampRecord run in one transaction (or
// in the caller's, when one is open): on a refusal or any failure nothing
// of it stays. It shows nothing: what the user is to be told is handed
// back, so that a posting can run where no one is looking.
[[nodiscard]] TPostingResult PostMoneyToLedgers(const QString& dateText, const QString& accountId,
                                                const QString& accountName, sys::Money into,
                                                sys::Money out, bool post,
                                                const TStampRecord& stampRecord = {});

// Shows the user what the posting handed back to be told: its refusal or
// failure, or the rows it went into that disagree.
void TellPostingResult(const TPostingResult& result);

} // namespace kx::cashbook
