/*
 * Serve runs on the far end of a TChildLine. It opens the books with the program's collations and,
 * for each step byte it receives, takes that step of one transaction and answers '1' or '0'. Take
 * sends one step and waits for its answer, and Hold chains the steps a hold needs. The static
 * helpers open the file afresh from the test's side to add records, to count the records marked
 * 'uncommitted', or to read the journal, inode and permission bits.
 */
#include "tests/support/otherwriter.h"

#include "platform/db/sql/collation.h"

#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>

namespace kx::test {

TOtherWriter::TOtherWriter(const QString& file)
    : line_([&file](TChildLine& line) { Serve(line, file); }) {}

namespace {

// The first column of the first row the statement gives; -1 on failure.
int Count(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    // A new connection for each call counts what the file holds outside the writer's open
    // transaction.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db::RegisterCollations(db);
    // A locked file is retried for up to 10000 ms; if the statement still fails, count stays -1.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

} // namespace

QByteArray JournalBytes(const QString& books) {
    QFile journal(books + QStringLiteral("-journal"));
    // A missing journal fails to open and gives an empty array.
    return journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
}

ino_t FileInode(const QString& path) {
    struct stat status {};
    // 0 stands for a path that stat could not read.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

mode_t FileMode(const QString& path) {
    struct stat status {};
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

const char* TOtherWriter::Name(THold hold) {
    switch (hold) {
    case THold::Write:
        return "an uncommitted write";
    case THold::Read:
        return "a read transaction";
    case THold::Spilt:
        return "a write spilt into the file";
    }
    return "";
}

bool TOtherWriter::Hold(THold hold) {
    switch (hold) {
    case THold::Write:
        return Take(Begin);
    case THold::Read:
        return Take(Read);
    case THold::Spilt:
        // Spill runs inside the transaction Begin opened; if Begin fails, Spill is never sent.
        return Take(Begin) && Take(Spill);
    }
    return false;
}

void TOtherWriter::FillBooks(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db::RegisterCollations(db);
    // Inserts rows 900001 to 902000, each with a 120-hex-digit note. That gives enough pages to
    // overflow the ten-page cache Serve sets.
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                 "MONEY_INTO_NUMBER, MONEY_TEXT_NOTE) SELECT 900000 + i, printf('209903%06d', i), "
                 "'T', i * 1.25, hex(randomblob(60)) FROM n",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

int TOtherWriter::Changed(const QString& file) {
    return Count(file, "SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE "
                       "WHERE MONEY_TEXT_NOTE = 'uncommitted'");
}

int TOtherWriter::ChangedByCommit(const QString& file, THold hold) {
    switch (hold) {
    case THold::Write:
        // Committing a Write hold leaves the records Begin marked.
        return kChangedFirst;
    case THold::Read:
        // A read transaction changes nothing, so its commit leaves no record changed.
        return 0;
    case THold::Spilt:
        // After a Spilt hold every record was marked, so the expected count is every row in the
        // table.
        return Count(file, "SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE");
    }
    return -1;
}

bool TOtherWriter::Take(TStep step) {
    // A writer that died or stays silent never sends '1', so the step counts as failed.
    return line_.Send(step) && line_.Receive() == '1';
}

void TOtherWriter::Serve(TChildLine& line, const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db::RegisterCollations(db);
    // The program's own check reads the file beside the start.
    sqlite3_busy_timeout(db, 10000);
    const auto run = [db](const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // DELETE mode keeps a separate -journal file, which JournalBytes reads. The ten-page cache
    // makes the full update in Spill overflow into the file.
    run("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=10");
    while (const std::optional<char> step = line.Receive()) {
        bool done = false;
        // Any byte other than the four steps answers '0'.
        if (*step == Begin) {
            done = run("BEGIN") &&
                   run("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'uncommitted' "
                       "WHERE rowid <= 10");
        } else if (*step == Spill) {
            done = run("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'uncommitted'");
            int spilt = 0, highest = 0;
            // The spill counter shows that changed pages went to the file before the commit; an
            // update that fits in the cache answers no.
            sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_SPILL, &spilt, &highest, 0);
            done = done && spilt > 0;
        } else if (*step == Read) {
            done = run("BEGIN") && run("SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE");
        } else if (*step == Commit) {
            // COMMIT ends whichever transaction Begin or Read opened.
            done = run("COMMIT");
        }
        // A failed send means the test's end of the line is gone, so serving stops.
        if (!line.Send(done ? '1' : '0'))
            break;
    }
}

} // namespace kx::test
