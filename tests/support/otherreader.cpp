/*
 * Forks a process that opens the file, begins a transaction and reads the schema table, so that it
 * holds a read lock. It sends one byte over a pipe saying whether that worked, then sleeps until
 * the destructor kills it.
 */
#include "tests/support/otherreader.h"

#include <QFile>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::test {

OtherReader::OtherReader(const QString& file) {
    int told[2];
    if (pipe(told) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        sqlite3* db = nullptr;
        const bool reading = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                             SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                             sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr,
                                          nullptr, nullptr) == SQLITE_OK;
        const char answer = reading ? '1' : '0';
        [[maybe_unused]] const ssize_t written = write(told[1], &answer, 1);
        for (;;)
            pause();
    }
    char answer = 0;
    // Only the byte '1' counts; any other byte or a failed read leaves reading_ false.
    reading_ = read(told[0], &answer, 1) == 1 && answer == '1';
    close(told[0]);
    close(told[1]);
}

OtherReader::~OtherReader() {
    // A failed pipe or fork leaves pid_ at -1, so there is no child to stop.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    // Reaping the killed child keeps it from lingering as a zombie.
    waitpid(pid_, nullptr, 0);
}

} // namespace kx::test
