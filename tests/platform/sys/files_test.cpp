/*
 * Checks the kx::sys file helpers on real files in temporary folders. The tests cover listing a
 * folder, copying whole folders, building file names, the mask for new files, second names and
 * synced copies, comparing contents, detecting changes through a file's standing, and appending a
 * byte slice from one descriptor to another. Touch and ReadAll build and read the fixtures. Most
 * tests also check what a refused call must leave alone, such as an existing target's bytes or the
 * folder's listing.
 */
#include "platform/sys/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kx::sys;

// Makes the parent folders first so a file can be placed at any depth. Opening WriteOnly
// truncates, so a second Touch replaces the bytes instead of adding to them.
void Touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// A missing or unreadable file reads as empty bytes, so a comparison with non-empty content fails
// instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Files, ListFilesSortedWithHiddenOnes) {
    QTemporaryDir dir;
    for (const char* name : {"b.DB", "a.db", ".hidden.mb", "c.txt", "d.DBX"})
        Touch(dir.filePath(QString::fromLatin1(name)));
    QDir(dir.path()).mkdir(QStringLiteral("folder.db"));

    // Only plain files are listed, hidden ones included, in the order shown; the folder folder.db
    // is left out. A missing folder gives an empty list.
    EXPECT_EQ(ListFiles(dir.path()), (QStringList{".hidden.mb", "a.db", "b.DB", "c.txt", "d.DBX"}));
    EXPECT_TRUE(ListFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(Files, CopyFolderMakesTheTargetACopy) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("DataFile"));
    Touch(source + QStringLiteral("/员工/照片.jpg"), "picture");
    Touch(source + QStringLiteral("/.hidden"), "hidden");
    Touch(source + QStringLiteral("/top.txt"), "top");
    QDir().mkpath(source + QStringLiteral("/empty"));

    // The parent folder backup does not exist yet. The copy must carry subfolders, hidden files,
    // an empty folder and non-ASCII names, and the source is read back afterwards to show it is
    // unchanged.
    const QString target = dir.filePath(QStringLiteral("backup/DataFile 2024-01-01"));
    ASSERT_TRUE(CopyFolder(source, target));
    EXPECT_EQ(ReadAll(target + QStringLiteral("/员工/照片.jpg")), "picture");
    EXPECT_EQ(ReadAll(target + QStringLiteral("/.hidden")), "hidden");
    EXPECT_EQ(ReadAll(target + QStringLiteral("/top.txt")), "top");
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/empty")).isDir());
    EXPECT_EQ(ReadAll(source + QStringLiteral("/top.txt")), "top");
}

TEST(Files, CopyFolderRefusesWhatItCannotDoCleanly) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src"));
    Touch(source + QStringLiteral("/a.txt"));
    const QString existing = dir.filePath(QStringLiteral("existing"));
    Touch(existing + QStringLiteral("/keep.txt"), "keep");

    // A target that already exists is refused without anything being written into it. A target
    // inside the source at any depth, a missing source and a source that is a file are refused
    // too.
    EXPECT_FALSE(CopyFolder(source, existing));
    EXPECT_FALSE(QFileInfo::exists(existing + QStringLiteral("/a.txt")));
    EXPECT_EQ(ReadAll(existing + QStringLiteral("/keep.txt")), "keep");

    EXPECT_FALSE(CopyFolder(source, source + QStringLiteral("/inside")));
    EXPECT_FALSE(CopyFolder(source, source + QStringLiteral("/deeper/inside")));
    EXPECT_FALSE(QFileInfo::exists(source + QStringLiteral("/inside")));
    EXPECT_FALSE(CopyFolder(dir.filePath(QStringLiteral("missing")), dir.filePath("t")));
    EXPECT_FALSE(CopyFolder(source + QStringLiteral("/a.txt"), dir.filePath("t")));
    // The same source copies to a fresh sibling, so the refusals above come from the targets.
    EXPECT_TRUE(CopyFolder(source, dir.filePath(QStringLiteral("src2"))));
}

TEST(Files, SafeFileNamesHoldNoSeparators) {
    // Spaces at both ends are trimmed, and each separator or wildcard character becomes an
    // underscore. A 150-character name is cut to 100 characters.
    EXPECT_EQ(SafeFileName(QStringLiteral(" 现金/日记:账 ")), QStringLiteral("现金_日记_账"));
    EXPECT_EQ(SafeFileName(QStringLiteral("a\\b*c?d\"e<f>g|h\ti")),
              QStringLiteral("a_b_c_d_e_f_g_h_i"));
    EXPECT_EQ(SafeFileName(QString(150, u'账')), QString(100, u'账'));
}

// A timed file never replaces one already there, and a folder that cannot
// be made gives no name.
TEST(Files, TimedFilesAreNumberedRatherThanOverwritten) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("kept/kxcashier"));
    const QDateTime time(QDate(2026, 12, 11), QTime(9, 5, 7));
    // The name is the SafeFileName form, a space, the time as yyyy-MM-dd hhmmss and the extension;
    // 9:05:07 becomes 090507. The missing folder kept/kxcashier is made on the way.
    const QString first = CreateTimedFile(folder, QStringLiteral("日/记账"), "pdf", time);
    EXPECT_EQ(first, folder + QStringLiteral("/日_记账 2026-12-11 090507.pdf"));
    Touch(first, "kept");
    // Once that file exists, the next name gets (2) before the extension, and the existing file
    // keeps its bytes.
    EXPECT_EQ(CreateTimedFile(folder, QStringLiteral("日/记账"), "pdf", time),
              folder + QStringLiteral("/日_记账 2026-12-11 090507 (2).pdf"));
    EXPECT_EQ(ReadAll(first), "kept");
    // A plain file named blocked makes the folder blocked/sub impossible, so no name comes back.
    Touch(dir.filePath(QStringLiteral("blocked")));
    EXPECT_EQ(CreateTimedFile(dir.filePath(QStringLiteral("blocked/sub")), "a", "pdf", time),
              QString());
}

TEST(KeepNewFilesPrivate, FoldersAndFilesMadeAfterwardsAreTheUsersAlone) {
    // The mask is cleared first, so any group or other bits missing afterwards must come from
    // KeepNewFilesPrivate. The old mask is restored before any assertion can end the test.
    const mode_t oldMask = ::umask(0);
    kx::sys::KeepNewFilesPrivate();
    QTemporaryDir root;
    const QDir dir(root.path());
    const bool madeFolder = dir.mkdir(QStringLiteral("sub"));
    QFile file(dir.filePath(QStringLiteral("sub/backup.kxb")));
    const bool madeFile = file.open(QIODevice::WriteOnly);
    file.close();
    ::umask(oldMask);
    ASSERT_TRUE(madeFolder && madeFile);
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    // Neither the new folder nor the new file may grant any group or other permission, while the
    // owner can still write.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("sub"))).permissions() & others, 0);
    EXPECT_EQ(QFileInfo(file).permissions() & others, 0);
    EXPECT_TRUE(QFileInfo(file).permissions() & QFile::WriteOwner);
}

// A slice of a source appended after what the target holds: within one
// file system, into a target open for appending, and from one file system
// into another; a handle that cannot be read fails the copy.
// The second name is the same file where links are made; the copy made
// where they are not has the same bytes. Neither ever replaces a file that
// has the name already.
TEST(Files, ASecondNameIsTheFileOrACopyAndNeverReplacesAnother) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("books.sqlite"));
    // The size, 3 MiB plus 17 bytes, is not a round number of blocks, so a copy that drops or
    // repeats a partial block would fail the byte comparison.
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'b');
    Touch(file, bytes);

    const QString linked = dir.filePath(QStringLiteral("kept.sqlite"));
    // An empty string means success, and any other return value is a failure.
    ASSERT_EQ(AddFileName(file, linked), QString());
    struct stat one {};
    struct stat two {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &one), 0);
    ASSERT_EQ(::stat(QFile::encodeName(linked).constData(), &two), 0);
    // Equal inode numbers show that the second name points to the same file and is not a copy.
    EXPECT_EQ(one.st_ino, two.st_ino);

    const QString copied = dir.filePath(QStringLiteral("copy.sqlite"));
    ASSERT_EQ(CopyFileSynced(file, copied), QString());
    EXPECT_EQ(ReadAll(copied), bytes);
    EXPECT_EQ(ReadAll(file), bytes);

    // other already holds different bytes, so both calls must fail and leave those bytes as they
    // were.
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    Touch(other, "other");
    EXPECT_NE(AddFileName(file, other), QString());
    EXPECT_NE(CopyFileSynced(file, other), QString());
    EXPECT_EQ(ReadAll(other), "other");

    const QString missing = dir.filePath(QStringLiteral("missing.sqlite"));
    // A failed copy from a missing source must leave no target behind, and the final listing shows
    // no temporary file remains either.
    EXPECT_NE(CopyFileSynced(missing, dir.filePath(QStringLiteral("none.sqlite"))), QString());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.sqlite"))));
    EXPECT_EQ(ListFiles(dir.path()),
              (QStringList{"books.sqlite", "copy.sqlite", "kept.sqlite", "other.sqlite"}));
}

TEST(Files, SameFileContentsIsOneFileOrTwoAlike) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("books.sqlite"));
    const QByteArray bytes(2 * 1024 * 1024 + 5, 'b');
    Touch(file, bytes);
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_EQ(AddFileName(file, linked), QString());
    const QString copied = dir.filePath(QStringLiteral("copied"));
    ASSERT_EQ(CopyFileSynced(file, copied), QString());
    const QString lastByte = dir.filePath(QStringLiteral("lastByte"));
    // The file's bytes with only the last byte changed to c; shorter below has the same size minus
    // one.
    Touch(lastByte, QByteArray(bytes).replace(bytes.size() - 1, 1, "c"));
    const QString shorter = dir.filePath(QStringLiteral("shorter"));
    Touch(shorter, bytes.left(bytes.size() - 1));
    // A second name and a synced copy both match, while a changed last byte or one byte fewer does
    // not, and a missing file never matches.
    EXPECT_TRUE(SameFileContents(file, linked));
    EXPECT_TRUE(SameFileContents(file, copied));
    EXPECT_FALSE(SameFileContents(file, lastByte));
    EXPECT_FALSE(SameFileContents(file, shorter));
    EXPECT_FALSE(SameFileContents(file, dir.filePath(QStringLiteral("missing"))));
}

// A standing taken as the file settles, then a change made at once: every
// change shows, even one within the same tick of the file times' clock
// as the file's last write; a read changes nothing.
TEST(Files, EveryChangeAfterASettledStandingShowsAndAReadDoesNot) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("books.sqlite"));
    const QByteArray bytes(64 * 1024, 'b');
    // Changes to bytes, mode or the file behind the name must all show, while a plain read must
    // not.
    const struct {
        const char* what;
        std::function<void()> change;
        bool shows;
    } cases[] = {
        {"read", [&] { EXPECT_EQ(ReadAll(file), bytes); }, false},
        {"the same bytes written over it", [&] { Touch(file, bytes); }, true},
        {"one byte changed in place",
         [&] {
             QFile books(file);
             ASSERT_TRUE(books.open(QIODevice::ReadWrite));
             // One byte at offset 100 changes in place and the size stays the same, so the
             // standing must reveal more than the size.
             books.seek(100);
             books.write("c");
         },
         true},
        {"its mode changed",
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0); }, true},
        {"a copy put in its place",
         [&] {
             // The rename puts a different file with identical bytes under the same name, and this
             // must still count as a change.
             const QString copy = dir.filePath(QStringLiteral("copy"));
             ASSERT_EQ(CopyFileSynced(file, copy), QString());
             ASSERT_EQ(
                 ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()),
                 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The standing is settled right after a fresh write and the change follows at once, so a
        // change within the same tick of the file-time clock must still show.
        Touch(file, bytes);
        const std::optional<TFileStanding> before = SettledFileStanding(file);
        ASSERT_TRUE(before);
        EXPECT_EQ(FileStanding(file), before);
        c.change();
        EXPECT_EQ(FileStanding(file) != before, c.shows);
    }
    // A missing file has no standing.
    EXPECT_EQ(FileStanding(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

TEST(Files, AppendFileBytesAppendsTheSliceAfterTheTargetsBytes) {
    // Each byte is i*7 mod 251, and 251 is prime and shares no factor with power-of-two block
    // sizes, so a slice read from the wrong offset would differ.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(QStringLiteral("source"));
    Touch(sourcePath, bytes);
    // /dev/shm, a memory-backed file system, adds a case that copies across file systems when the
    // folder can be made there. Without it, that case is skipped.
    QTemporaryDir shm(QStringLiteral("/dev/shm/kxfiles-XXXXXX"));
    struct Case {
        QString path;
        QIODevice::OpenMode mode;
    };
    QList<Case> cases{{dir.filePath(QStringLiteral("target")), QIODevice::ReadWrite},
                      {dir.filePath(QStringLiteral("appended")), QIODevice::Append}};
    if (shm.isValid())
        cases.append({shm.filePath(QStringLiteral("target")), QIODevice::ReadWrite});
    // The slice starts 1 MiB plus 5 bytes in, off any block boundary, and runs 2 MiB, ending 12
    // bytes before the source's 3145745-byte end.
    const qint64 offset = 1024 * 1024 + 5;
    const qint64 length = 2 * 1024 * 1024;
    for (const Case& target : cases) {
        SCOPED_TRACE(target.path.toStdString());
        Touch(target.path, "head");
        QFile source(sourcePath);
        QFile file(target.path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.open(target.mode));
        ::lseek(file.handle(), 0, SEEK_END);
        // The target's descriptor sits past its four head bytes, so the slice must follow them.
        // The Append case checks the same through an append-mode descriptor.
        EXPECT_TRUE(AppendFileBytes(source.handle(), offset, length, file.handle()));
        file.close();
        EXPECT_EQ(ReadAll(target.path), "head" + bytes.mid(offset, length));
    }
    QFile unreadable(sourcePath);
    QFile target(dir.filePath(QStringLiteral("other")));
    // The source reopened write-only cannot be read, so AppendFileBytes must return false.
    ASSERT_TRUE(unreadable.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    EXPECT_FALSE(AppendFileBytes(unreadable.handle(), 0, 10, target.handle()));
}

} // namespace
