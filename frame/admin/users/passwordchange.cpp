/*
 * Checks a typed password change and builds the two bound statements that test the old password
 * and store the new one. The old password is read through StoredPassword (trimmed, then cut to the
 * column's bytes), while the new one is only trimmed and is refused when too long, so the check
 * and the later update agree on what is stored.
 */
#include "frame/admin/users/passwordchange.h"

#include "platform/sys/cp936.h"

namespace kx {

QString StoredPassword(const QString& typed) {
    return cp936::CutToBytes(typed.trimmed(), kPasswordBytes);
}

TPasswordRefusal
CheckPasswordChange(const QString& oldText, const QString& newText, const QString& confirmText,
                    const std::function<bool(const QString& oldPassword)>& oldMatches) {
    const QString oldPassword = StoredPassword(oldText);
    const QString newPassword = newText.trimmed();
    const QString confirmed = confirmText.trimmed();
    const QString missingNew = QStringLiteral("必须输入新口令");
    if (oldPassword.isEmpty())
        return {missingNew, TPasswordEdit::New};
    if (!oldMatches(oldPassword))
        return {QStringLiteral("错误的老口令"), TPasswordEdit::Old};
    if (newPassword.isEmpty())
        return {missingNew, TPasswordEdit::New};
    if (confirmed.isEmpty())
        return {missingNew, TPasswordEdit::Confirm};
    // Length is counted in code page 936 bytes: with kPasswordBytes at 10, five Chinese characters
    // or ten ASCII ones pass, and an eleventh byte is refused rather than cut.
    if (cp936::ByteLength(newPassword) > kPasswordBytes)
        return {QStringLiteral("新口令不能超过%1个字节(一个汉字占2个字节)").arg(kPasswordBytes),
                TPasswordEdit::New};
    // Both texts are compared trimmed, so "abc " confirms "abc".
    if (newPassword != confirmed)
        return {QStringLiteral("新口令与确认的新口令不一致"), TPasswordEdit::New};
    return {};
}

TBoundSql PasswordCheckSql(const QString& userId, const QString& oldText) {
    return {QStringLiteral("SELECT  USE_ID,USE_NAME,SYS_USER,STOP_RIGHT from SYS_USER_TABLE where "
                           "USE_ID = :USE_ID and USE_PASSWORD = :USE_PASSWORD"),
            {{QStringLiteral("USE_ID"), userId},
             {QStringLiteral("USE_PASSWORD"), StoredPassword(oldText)}}};
}

TBoundSql PasswordUpdateSql(const QString& userId, const QString& newText) {
    // Only trimmed, not cut: CheckPasswordChange has already refused a new password over
    // kPasswordBytes.
    return {
        QStringLiteral("Update SYS_USER_TABLE set USE_PASSWORD  = :USE_PASSWORD where  USE_ID  = "
                       ":USE_ID"),
        {{QStringLiteral("USE_ID"), userId}, {QStringLiteral("USE_PASSWORD"), newText.trimmed()}}};
}

} // namespace kx
