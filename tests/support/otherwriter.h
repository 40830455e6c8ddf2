#pragma once
// Another program's connection to the books, in a process of its own (two
// copies of the program with runtime folders of their own share a data
// folder): at each word of the test it takes a step of one transaction and
// answers whether the step went as meant. A writer that died or hangs
// answers no, within seconds.

#include "tests/support/childline.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace kx::test {

// The bytes of the rollback journal beside the books; empty when none.
QByteArray JournalBytes(const QString& books);
// The file's inode: a file put in its place has another.
ino_t FileInode(const QString& path);
// The file's permission bits, as chmod takes them.
mode_t FileMode(const QString& path);

class TOtherWriter {
public:
    enum TStep : char {
        // Changes ten records: the journal holds their pages, not yet synced.
        Begin = 'b',
        // Changes every record, more than its cache holds: the journal is
        // synced and changed pages are written into the file.
        Spill = 's',
        // Reads a record inside a transaction it keeps open: the file stays
        // locked for reading until the commit.
        Read = 'r',
        Commit = 'c',
    };
    static constexpr int kChangedFirst = 10;

    explicit TOtherWriter(const QString& file);

    pid_t Pid() const { return line_.Pid(); }

    // The ways it holds the books while the program works on them.
    enum class THold { Write, Read, Spilt };
    static constexpr THold kHolds[] = {THold::Write, THold::Read, THold::Spilt};
    static const char* Name(THold hold);

    bool Take(TStep step);
    // Takes the steps of the hold; false when one went wrong.
    bool Hold(THold hold);

    // Adds records enough for a write of them all to spill from the cache.
    static void FillBooks(const QString& file);
    // The records its transaction changed, as the books have them now.
    static int Changed(const QString& file);
    // The records its commit leaves changed after the hold.
    static int ChangedByCommit(const QString& file, THold hold);
    // As a crash or a kill -9 stops it, in the middle of its transaction.
    void Kill() { line_.Kill(); }

private:
    static void Serve(TChildLine& line, const QString& file);

    TChildLine line_;
};

} // namespace kx::test
