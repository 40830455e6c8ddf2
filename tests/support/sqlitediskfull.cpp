/*
 * Swaps SQLite's write, pwrite and pwrite64 system calls in the default VFS for wrappers. The
 * wrappers refuse, with ENOSPC, any write that would reach past a byte limit. The destructor puts
 * the saved calls back. The limit, the refusal flag and the saved calls are file-scope globals, so
 * every instance shares them, and each constructor resets the flag.
 */
#include "tests/support/sqlitediskfull.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace kx::test {
namespace {

using Write = ssize_t (*)(int, const void*, size_t);
using PositionedWrite = ssize_t (*)(int, const void*, size_t, off_t);

off_t gLimit = 0;
bool gRoomAfterRefusal = false;
// Set from SQLite's writes on any thread.
std::atomic<bool> gRefused = false;
Write gWrite = nullptr;
PositionedWrite gPwrite = nullptr;
PositionedWrite gPwrite64 = nullptr;

bool Fits(off_t at, size_t bytes) {
    // With a limit of 4096, a 1024-byte write at offset 3072 fits but one at 3584 is refused.
    // After any refusal, roomAfterRefusal lets every later write through.
    if (at + off_t(bytes) <= gLimit || (gRoomAfterRefusal && gRefused))
        return true;
    gRefused = true;
    errno = ENOSPC;
    return false;
}

ssize_t FullWrite(int file, const void* bytes, size_t size) {
    // write takes no offset, so the file's current position stands for where the bytes land.
    return Fits(lseek(file, 0, SEEK_CUR), size) ? gWrite(file, bytes, size) : -1;
}

ssize_t FullPwrite(int file, const void* bytes, size_t size, off_t at) {
    return Fits(at, size) ? gPwrite(file, bytes, size, at) : -1;
}

ssize_t FullPwrite64(int file, const void* bytes, size_t size, off_t at) {
    return Fits(at, size) ? gPwrite64(file, bytes, size, at) : -1;
}

sqlite3_vfs* UnixFiles() {
    // A null name gives the default VFS, whose system calls are the ones swapped.
    return sqlite3_vfs_find(nullptr);
}

template <typename F> F Swap(const char* name, F replacement) {
    sqlite3_vfs* vfs = UnixFiles();
    // The old call is fetched before it is replaced, so the destructor can restore it.
    const F old = reinterpret_cast<F>(vfs->xGetSystemCall(vfs, name));
    vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement));
    return old;
}

} // namespace

SqliteDiskFull::SqliteDiskFull(off_t bytes, bool roomAfterRefusal) {
    gLimit = bytes;
    gRoomAfterRefusal = roomAfterRefusal;
    gRefused = false;
    gWrite = Swap<Write>("write", FullWrite);
    gPwrite = Swap<PositionedWrite>("pwrite", FullPwrite);
    gPwrite64 = Swap<PositionedWrite>("pwrite64", FullPwrite64);
}

SqliteDiskFull::~SqliteDiskFull() {
    Swap<Write>("write", gWrite);
    Swap<PositionedWrite>("pwrite", gPwrite);
    Swap<PositionedWrite>("pwrite64", gPwrite64);
}

} // namespace kx::test
