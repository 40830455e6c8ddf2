/*
 * Checks a registration's entries and writes the company's root row, its first user and that
 * user's rights inside one database transaction. CheckEnrolEntries refuses blank or unconfirmed
 * input before anything is written. WriteEnrolRows then opens the transaction and hands over to
 * RunEnrolStatements, which builds each bound statement from Values and stops at the first
 * failure. An empty returned text means every statement ran and was committed; any other text is
 * the failure message, returned after a rollback.
 */
#include "frame/app/enrolrows.h"

#include "core/sqlfunctions.h"
#include "platform/db/database/database.h"
#include "platform/db/database/session.h"

namespace kx {
namespace {

// Messages returned by RunEnrolStatements: the first when the company row fails, the second for
// any user or rights statement.
const QString kCompanyFailed = QStringLiteral("企业名称注册错误");
const QString kUserFailed = QStringLiteral("用户注册错误");

// What the user typed, trimmed, bound to the statements' places: a quote,
// a "--" or a ":" in a name stays the name's.
QVariantMap Values(const TEnrolEntries& e, const QString& date) {
    // DATE carries the caller's date; the delete and rights statements pass an empty one, as they
    // bind no date.
    return {{QStringLiteral("NAME"), e.CompanyName.trimmed()},
            {QStringLiteral("POSTCODE"), e.PostCode.trimmed()},
            {QStringLiteral("FAX"), e.Fax.trimmed()},
            {QStringLiteral("PHONE"), e.Phone.trimmed()},
            {QStringLiteral("ADDRESS"), e.Address.trimmed()},
            {QStringLiteral("USER_ID"), e.UserId.trimmed()},
            {QStringLiteral("USER_NAME"), e.UserName.trimmed()},
            {QStringLiteral("PASSWORD"), e.Password.trimmed()},
            {QStringLiteral("DATE"), date}};
}

// When rootExists, the row with COMPANY_ID 'G001' is updated in place; otherwise it is inserted
// with the same fixed ids. Registering twice therefore still leaves a single such row.
TBoundSql CompanyRootSql(const TEnrolEntries& e, bool rootExists, const QString& date) {
    if (rootExists)
        return {QStringLiteral("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'G002',ORDER_ID = "
                               "1,COMPANY_NAME = :NAME,COMPANY_POSTCODE = :POSTCODE,COMPANY_FAX = "
                               ":FAX,COMPANY_PHONE = :PHONE,COMPANY_ADDRESS = :ADDRESS,CREATE_NAME "
                               "= :USER_NAME,CREATE_DATE = :DATE  WHERE COMPANY_ID = 'G001'"),
                Values(e, date)};
    return {
        QStringLiteral("INSERT INTO "
                       "SYS_COMPANY_TABLE(ORDER_ID,PRIOR_ID,COMPANY_ID,COMPANY_NAME,COMPANY_"
                       "POSTCODE,COMPANY_FAX,COMPANY_PHONE,COMPANY_ADDRESS,CREATE_NAME,CREATE_"
                       "DATE) VALUES(1,'G002','G001',:NAME,:POSTCODE,:FAX,:PHONE,:ADDRESS,:USER_"
                       "NAME,:DATE)"),
        Values(e, date)};
}

// The user is written with SYS_USER '是' and STOP_RIGHT '有效'. TLogonForm's query requires that
// STOP_RIGHT value and reads that SYS_USER value as a system user.
TBoundSql InsertUserSql(const TEnrolEntries& e, const QString& date) {
    return {QStringLiteral("INSERT INTO "
                           "SYS_USER_TABLE(USE_PASSWORD,USE_ID,USE_NAME,SYS_USER,STOP_RIGHT,CREATE_"
                           "NAME,CREATE_DATE) VALUES(:PASSWORD,:USER_ID,:USER_NAME,'是','有效',:"
                           "USER_NAME,:DATE)"),
            Values(e, date)};
}

// ComposeId and ProgramId go into the text as decimal numbers; only the user id is bound, and
// every right column gets '是'. For a pair {3, 12} the values read (:USER_ID,3,12,'是',...).
TBoundSql InsertRightsSql(const TEnrolEntries& e, const TRightsPair& pair) {
    return {QStringLiteral("INSERT INTO "
                           "SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID,ADD_RIGHT,EDIT_RIGHT,"
                           "DElETE_RIGHT,BROWSE_RIGHT,PRINT_RIGHT,VERIFY_RIGHT,CURRENCY_RIGHT)"
                           "VALUES(:USER_ID,") +
                QString::number(pair.ComposeId) + u',' + QString::number(pair.ProgramId) +
                QStringLiteral(",'是','是','是','是','是','是','是')"),
            Values(e, {})};
}

// The statements in their order; the message of the first that fails. A
// statement runs only inside the transaction: an error that ends it early
// must not let the rest be written on their own.
QString RunEnrolStatements(db::TDatabase& database, const TEnrolEntries& e,
                           const QString& companyDate, const QString& userDate) {
    const QString& name = database.DatabaseName();
    // The && short-circuits: once InTransaction is false, ExecSqlText is not called and the step
    // reports failure.
    const auto run = [&](const TBoundSql& sql) {
        return database.InTransaction() && ExecSqlText(name, sql);
    };
    // A count above zero, such as 1 after an earlier registration, selects the UPDATE form in
    // CompanyRootSql.
    const bool rootExists =
        GetSqlFirstFloat(name, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE "
                                              "WHERE COMPANY_ID = 'G001'")) > 0;
    if (!run(CompanyRootSql(e, rootExists, companyDate)))
        return kCompanyFailed;
    // Whether an old user of this id went is told by the insert that follows.
    run({QStringLiteral("DELETE  FROM SYS_USER_TABLE WHERE USE_ID = :USER_ID"), Values(e, {})});
    if (!run(InsertUserSql(e, userDate)))
        return kUserFailed;
    // A system user without rights could open no window at all: the rights
    // belong to the user's registration.
    if (!run(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE")))
        return kUserFailed;
    // The rights table was just emptied of every row, not only this user's. One insert follows per
    // pair of kEnrolRights, in table order, and the first failing insert ends the run with
    // kUserFailed.
    for (const TRightsPair& pair : kEnrolRights) {
        if (!run(InsertRightsSql(e, pair)))
            return kUserFailed;
    }
    return {};
}

} // namespace

// Fields are checked in the table's order, and the first one that is blank after trimming decides
// the refusal. With both phone and address empty, only the phone is reported. The entry value
// tells the caller which box to point at.
std::optional<TEnrolRefusal> CheckEnrolEntries(const TEnrolEntries& entries) {
    const struct {
        const QString& text;
        const char16_t* message;
        TEnrolEntry entry;
    } required[] = {
        {entries.CompanyName, u"必须输入企业名称", TEnrolEntry::CompanyName},
        {entries.Phone, u"必须输入电话", TEnrolEntry::Phone},
        {entries.Address, u"必须输入地址", TEnrolEntry::Address},
        {entries.UserId, u"必须输入用户编号", TEnrolEntry::UserId},
        {entries.UserName, u"必须输入用户姓名", TEnrolEntry::UserName},
        {entries.Password, u"必须输入用户口令", TEnrolEntry::Password},
        {entries.Confirmation, u"必须确认用户口令", TEnrolEntry::Confirmation},
    };
    for (const auto& entry : required) {
        if (entry.text.trimmed().isEmpty())
            return TEnrolRefusal{QString::fromUtf16(entry.message), entry.entry};
    }
    // Both sides are compared trimmed, as Values stores the trimmed password. A mismatch points at
    // the password box, not at the confirmation.
    if (entries.Password.trimmed() != entries.Confirmation.trimmed())
        return TEnrolRefusal{QStringLiteral("口令确认错误"), TEnrolEntry::Password};
    return std::nullopt;
}

QString WriteEnrolRows(const QString& databaseName, const TEnrolEntries& entries,
                       const QString& companyDate, const QString& userDate) {
    db::TDatabase* database = db::TSession::Default().OpenDatabase(databaseName);
    // The transaction must be open before any statement, because RunEnrolStatements checks
    // InTransaction before each one.
    database->StartTransaction();
    try {
        const QString failure = RunEnrolStatements(*database, entries, companyDate, userDate);
        // Any failure text rolls back everything written so far, the company row included.
        if (failure.isEmpty())
            database->Commit();
        else
            database->Rollback();
        return failure;
    } catch (...) {
        // An exception from a statement also rolls back before it is rethrown, so no partial
        // registration remains.
        database->Rollback();
        throw;
    }
}

} // namespace kx
