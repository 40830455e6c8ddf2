#pragma once
// A disk that fills up under SQLite, without a file system of its own:
// while the object lives, a write of SQLite's that would take a file past
// the given size fails as on a full disk (no space left), so that SQLite
// reports the disk full as it does for a real one. Other writes go on;
// with roomAfterRefusal, every write after the first refused one goes on as
// well, as when room is made on the disk meanwhile.

#include <sys/types.h>

namespace kx::test {

class SqliteDiskFull {
public:
    explicit SqliteDiskFull(off_t bytes, bool roomAfterRefusal = false);
    ~SqliteDiskFull();
    SqliteDiskFull(const SqliteDiskFull&) = delete;
    SqliteDiskFull& operator=(const SqliteDiskFull&) = delete;
};

} // namespace kx::test
