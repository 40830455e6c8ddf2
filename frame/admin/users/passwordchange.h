#pragma once
// The checks and statements of a user's password change. Passwords are
// compared and stored trimmed, as the log-on compares them, and reach SQL
// only as bound values. The column holds kPasswordBytes code page 936
// bytes: a longer new password is refused, never cut, and a typed password
// is read as the column would hold it.

#include "core/sqlfunctions.h"

#include <QString>

#include <functional>

namespace kx {

inline constexpr int kPasswordBytes = 10;

// The typed text as the column holds a password: trimmed, then cut to the
// column's size without splitting a character. A password the set-up
// window's boxes cut to the column still logs on when typed in full.
QString StoredPassword(const QString& typed);

// The edit a refusal sends the focus to.
enum class TPasswordEdit { Old, New, Confirm };

struct TPasswordRefusal {
    QString Message; // empty: the change may be written
    TPasswordEdit Focus = TPasswordEdit::Old;
};

// The refusal of the three typed texts, in the order the user is told;
// oldMatches is asked about the old password as StoredPassword reads it.
TPasswordRefusal
CheckPasswordChange(const QString& oldText, const QString& newText, const QString& confirmText,
                    const std::function<bool(const QString& oldPassword)>& oldMatches);

// The user's row when the password, read as StoredPassword reads it, is
// right.
TBoundSql PasswordCheckSql(const QString& userId, const QString& oldText);
// Stores the trimmed new password.
TBoundSql PasswordUpdateSql(const QString& userId, const QString& newText);

} // namespace kx
