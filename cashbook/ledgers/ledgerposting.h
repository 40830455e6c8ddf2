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

// What a posting came to.
struct TPostingResult {
    // The checks, both ledger stages and the stamp all succeeded.
    bool Done = false;
    // When done: the ledger rows it went into that disagree with the verified
    // records (a row typed by hand, say), which and by how much, as the user
    // is to be told; empty when they agree.
    QString Disagreement;

    explicit operator bool() const { return Done; }
};

// DateText is the record's date "YYYY-MM-DD", into and out its amounts;
// Post true verifies, false takes back.
// The checks, both ledger stages and stampRecord run in one transaction (or
// in the caller's, when one is open): on a refusal or any failure nothing
// of it stays, and a message has been shown. The rows it went into that
// disagree with the verified records are not shown but handed back, so that
// a posting can run where no one is looking.
[[nodiscard]] TPostingResult PostMoneyToLedgers(const QString& dateText, const QString& accountId,
                                                const QString& accountName, sys::Money into,
                                                sys::Money out, bool post,
                                                const TStampRecord& stampRecord = {});

} // namespace kx::cashbook
