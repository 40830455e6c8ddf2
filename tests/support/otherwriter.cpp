#include "tests/support/otherwriter.h"

#include "platform/db/sql/collation.h"

#include <QFile>

#include <sqlite3.h>

#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::test {

OtherWriter::OtherWriter(const QString& file) {
    if (pipe(toWriter_) != 0 || pipe(toTest_) != 0)
        throw std::runtime_error("no pipe");
    child_ = fork();
    if (child_ == 0)
        Serve(file);
}

namespace {

// The first column of the first row the statement gives; -1 on failure.
int Count(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db::RegisterCollations(db);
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
    return journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
}

ino_t FileInode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

mode_t FileMode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

const char* OtherWriter::Name(THold hold) {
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

bool OtherWriter::Hold(THold hold) {
    switch (hold) {
    case THold::Write:
        return Take(Begin);
    case THold::Read:
        return Take(Read);
    case THold::Spilt:
        return Take(Begin) && Take(Spill);
    }
    return false;
}

void OtherWriter::FillBooks(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db::RegisterCollations(db);
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
                 "MONEY_INTO_NUMBER, MONEY_TEXT_NOTE) SELECT 900000 + i, printf('209903%06d', i), "
                 "'T', i * 1.25, hex(randomblob(60)) FROM n",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

int OtherWriter::Changed(const QString& file) {
    return Count(file, "SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE "
                       "WHERE MONEY_TEXT_NOTE = 'uncommitted'");
}

int OtherWriter::ChangedByCommit(const QString& file, THold hold) {
    switch (hold) {
    case THold::Write:
        return kChangedFirst;
    case THold::Read:
        return 0;
    case THold::Spilt:
        return Count(file, "SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE");
    }
    return -1;
}

bool OtherWriter::Take(TStep step) {
    char done = 0;
    return write(toWriter_[1], &step, 1) == 1 && read(toTest_[0], &done, 1) == 1 && done == '1';
}

void OtherWriter::Kill() {
    if (child_ <= 0)
        return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
    for (const int end : {toWriter_[0], toWriter_[1], toTest_[0], toTest_[1]})
        close(end);
}

void OtherWriter::Serve(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db::RegisterCollations(db);
    // The program's own check reads the file beside the start.
    sqlite3_busy_timeout(db, 10000);
    const auto run = [db](const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    run("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=10");
    char step = 0;
    while (read(toWriter_[0], &step, 1) == 1) {
        bool done = false;
        if (step == Begin) {
            done = run("BEGIN") &&
                   run("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'uncommitted' "
                       "WHERE rowid <= 10");
        } else if (step == Spill) {
            done = run("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_TEXT_NOTE = 'uncommitted'");
            int spilt = 0, highest = 0;
            sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_SPILL, &spilt, &highest, 0);
            done = done && spilt > 0;
        } else if (step == Read) {
            done = run("BEGIN") && run("SELECT count(*) FROM KX_INTO_OUT_MONEY_TABLE");
        } else if (step == Commit) {
            done = run("COMMIT");
        }
        const char answer = done ? '1' : '0';
        if (write(toTest_[1], &answer, 1) != 1)
            break;
    }
    _exit(0);
}

} // namespace kx::test
