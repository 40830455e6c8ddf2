/*
 * Exercises TKXBackupFile's backup and restore against the archive framing, which FramingReader
 * parses on its own and ArchiveBytes writes by hand for cases the writer never makes. Each test
 * creates files in a temporary src folder through the BackupFileTest fixture and runs Backup or
 * Restore. It then checks the archive bytes, the dst folder as compared by Snapshot, and the error
 * codes and texts that the fixture's OnError handler collects. Parameterised suites cover the
 * restore modes and damaged archives, and SlowDisk checks that transfers run away from the thread
 * that handles events.
 */
#include "frame/admin/backup/kxbackupfile.h"

#include "platform/sys/cp936.h"
#include "platform/sys/exception.h"
#include "platform/ui/messagedialog.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kx {
namespace {

// Size of one block of file data; the reader refuses any block length beyond plus or minus this,
// and Inflated sizes its output buffer to it.
constexpr int kBlock = 16384;

// 2015-03-07 14:05:06 local time, packed: (35 << 25) | (3 << 21) | (7 << 16)
// | (14 << 11) | (5 << 5) | 3.
const QDateTime kArchivedTime(QDate(2015, 3, 7), QTime(14, 5, 6));
// The packing halves seconds, so the 6 seconds above are stored as 3 and only even seconds
// survive; tests compare each stored entry date with this value.
constexpr qint32 kArchivedDos = (35 << 25) | (3 << 21) | (7 << 16) | (14 << 11) | (5 << 5) | 3;

QByteArray RandomBytes(qsizetype size, quint32 seed) {
    // A fixed seed makes the bytes the same on every run, so archives can be compared; random data
    // does not shrink under zlib, which the tests use to force raw blocks.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.generate());
    return bytes;
}

QByteArray TextBytes(qsizetype size) {
    QByteArray text;
    // Numbers vary from line to line, so the text is not one repeated line, yet it is repetitive
    // enough that its blocks shrink; the loop overshoots and left() cuts to the exact size, giving
    // empty text for size 0.
    for (int line = 0; text.size() < size; ++line)
        text += "2015-03-07 cash received " + QByteArray::number(line * 37 % 1000) + " yuan\r\n";
    return text.left(size);
}

void WriteFile(const QString& path, const QByteArray& bytes,
               const QDateTime& time = kArchivedTime) {
    QFile file(path);
    // An ASSERT in a void helper returns from the helper only; the calling test goes on and fails
    // later on its own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.flush();
    // Set after the write is flushed, so the fixed time is what the file keeps; entry dates and
    // restored times are checked against it.
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Every entry of the folder (temporary leftovers included) with its bytes
// and modification time.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden entries count too, so a temporary file left behind by a failed run shows up as an
    // extra key and breaks equality.
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files[info.fileName()] =
            ReadFile(info.filePath()) + "@" + info.lastModified().toString(Qt::ISODate).toUtf8();
    return files;
}

QByteArray Inflated(const QByteArray& payload) {
    QByteArray out(kBlock, Qt::Uninitialized);
    uLongf size = kBlock;
    // uncompress needs the output capacity up front; a block that would inflate past kBlock bytes
    // fails here like corrupt data, and any result other than Z_OK throws.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(payload.constData()),
                   uLong(payload.size())) != Z_OK)
        throw std::runtime_error("block does not inflate");
    return out.left(qsizetype(size));
}

// The archive's framing, read independently of the component.
struct ParsedBlock {
    // Negative: stored raw with -length payload bytes; positive: a zlib stream of length bytes;
    // zero never appears, as it ends a stream.
    qint32 length;
    qint64 offset; // where the block starts in its volume
    QByteArray payload;

    // A raw payload comes back as is; a packed one is inflated and may throw.
    QByteArray Data() const { return length < 0 ? payload : Inflated(payload); }
};

struct ParsedEntry {
    QByteArray name;
    qint32 date;
    QList<QList<ParsedBlock>> streams; // one per volume the file touches

    // Concatenating the streams in order rebuilds the file even when a volume switch split it.
    QByteArray Data() const {
        QByteArray data;
        for (const auto& stream : streams)
            for (const ParsedBlock& block : stream)
                data += block.Data();
        return data;
    }
};

struct ParsedArchive {
    QByteArray title;
    // The sum of the file sizes the writer recorded, and the number of files; a FILE:LIST entry
    // adds to total but not to count.
    qint32 total = 0;
    qint32 count = 0;
    QList<ParsedEntry> entries;
    // Names of the NEXT:DISK records, in the order they were met.
    QList<QByteArray> volumeSwitches;
};

class FramingReader {
public:
    // Takes the volumes in order; reading walks through them with volume_ and pos_.
    explicit FramingReader(QList<QByteArray> volumes) : volumes_(std::move(volumes)) {}

    ParsedArchive Parse() {
        ParsedArchive archive;
        // Layout: a length-prefixed title, the total, the count, then records each starting with a
        // name length, until a zero one; every integer is 32-bit little-endian.
        archive.title = Bytes(Int32());
        archive.total = Int32();
        archive.count = Int32();
        for (;;) {
            const qint32 length = Int32();
            if (length == 0)
                break;
            const QByteArray name = Bytes(length);
            // A switch record has no date or stream of its own: the same entry's bytes go on in a
            // new stream at the start of the next volume.
            if (name.startsWith("NEXT:DISK")) {
                archive.volumeSwitches.append(name);
                // The switch must be the last thing in its volume; a reader moving on to the next
                // volume would skip anything after it.
                if (pos_ != volumes_[volume_].size())
                    throw std::runtime_error("data after the volume switch");
                ++volume_;
                pos_ = 0;
                archive.entries.back().streams.append(Stream());
                continue;
            }
            // An ordinary entry is its name, a packed date and its first stream.
            ParsedEntry entry{name, Int32(), {}};
            entry.streams.append(Stream());
            archive.entries.append(entry);
        }
        // Every byte of every volume must be consumed, so both trailing data and an unused volume
        // fail the parse.
        if (volume_ != volumes_.size() - 1 || pos_ != volumes_[volume_].size())
            throw std::runtime_error("data after the end mark");
        return archive;
    }

private:
    QList<ParsedBlock> Stream() {
        // Each stream opens with the four-byte mark, its NUL included.
        if (Bytes(4) != QByteArray("EC2\0", 4))
            throw std::runtime_error("no block mark");
        QList<ParsedBlock> blocks;
        for (;;) {
            // Recorded before the length field, so offset points at the length; the damage tests
            // patch there to rewrite it.
            const qint64 offset = pos_;
            const qint32 length = Int32();
            if (length == 0)
                return blocks;
            // Checked before negating, so INT32_MIN, whose negation overflows, is refused here.
            if (length > kBlock || length < -kBlock)
                throw std::runtime_error("block too long");
            blocks.append({length, offset, Bytes(length < 0 ? -length : length)});
        }
    }
    QByteArray Bytes(qint64 size) {
        const QByteArray& volume = volumes_[volume_];
        // Catches negative name lengths and any read past the current volume; reads never cross
        // into the next volume.
        if (size < 0 || pos_ + size > volume.size())
            throw std::runtime_error("archive ends early");
        const QByteArray bytes = volume.mid(pos_, size);
        pos_ += size;
        return bytes;
    }
    // Reads through Bytes, so a truncated integer throws like any other short read.
    qint32 Int32() { return qFromLittleEndian<qint32>(Bytes(4).constData()); }

    QList<QByteArray> volumes_;
    qsizetype volume_ = 0;
    qint64 pos_ = 0;
};

ParsedArchive Parse(const QList<QByteArray>& volumes) {
    return FramingReader(volumes).Parse();
}

// Builds archives by hand, for damage the writer never makes.
class ArchiveBytes {
public:
    // Stores the value little-endian, the order the reader expects.
    ArchiveBytes& Int32(qint32 value) {
        const qint32 little = qToLittleEndian(value);
        bytes_.append(reinterpret_cast<const char*>(&little), 4);
        return *this;
    }
    ArchiveBytes& Raw(const QByteArray& bytes) {
        bytes_ += bytes;
        return *this;
    }
    // A zero title length gives an empty title; total and count follow as given, and nothing
    // checks them against the entries.
    ArchiveBytes& Header(qint32 total, qint32 count) { return Int32(0).Int32(total).Int32(count); }
    ArchiveBytes& Entry(const QByteArray& name, const QByteArray& data) {
        // Every hand-made entry carries kArchivedDos as its date.
        Int32(qint32(name.size())).Raw(name).Int32(kArchivedDos).Raw(QByteArray("EC2\0", 4));
        // Data goes into one raw block, so it must be at most kBlock bytes to read back; empty
        // data gives a stream with no blocks at all.
        if (!data.isEmpty())
            Int32(-qint32(data.size())).Raw(data);
        return Int32(0);
    }
    // A zero name length ends the archive.
    ArchiveBytes& End() { return Int32(0); }
    const QByteArray& Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

class BackupFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir(root_.path()).mkdir("src");
        QDir(root_.path()).mkdir("dst");
        // Collecting errors lets tests check codes and texts instead of having a message box
        // shown.
        backup_.OnError = [this](QObject*, int code, const QString& text) {
            errors_.append(code);
            errorTexts_.append(text);
        };
    }

    QString Src(const QString& name = {}) const { return root_.filePath("src/" + name); }
    QString Dst(const QString& name = {}) const { return root_.filePath("dst/" + name); }
    QString ArchivePath() const { return root_.filePath("archive.bak"); }

    // With the default limit of 0 the archive stays in one file, which ParseArchive reads as a
    // single volume.
    bool BackupSource(int volumeLimit = 0) {
        return backup_.Backup(Src(), ArchivePath(), true, volumeLimit);
    }

    ParsedArchive ParseArchive() const { return Parse({ReadFile(ArchivePath())}); }

    // Overwrites the archive with bytes the test built or damaged.
    void WriteArchive(const QByteArray& bytes) const {
        QFile file(ArchivePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir root_;
    TKXBackupFile backup_;
    QList<int> errors_;
    QStringList errorTexts_;
};

TEST_F(BackupFileTest, EmptyFileIsNameDateMarkAndEmptyStream) {
    WriteFile(Src("empty.txt"), {});
    ASSERT_TRUE(BackupSource());
    EXPECT_EQ(backup_.FileCount(), 1);

    // The stored name is the full source path in cp936 encoding, not a name relative to the
    // folder.
    const QByteArray name = cp936::Encode(Src("empty.txt"));
    // The whole archive is compared byte for byte: empty title, total 0, count 1, the entry with
    // its mark and no blocks, the stream end and the archive end.
    const QByteArray expected = ArchiveBytes().Header(0, 1).Entry(name, {}).End().Bytes();
    EXPECT_EQ(ReadFile(ArchivePath()).toHex(), expected.toHex());
}

TEST_F(BackupFileTest, HeaderCarriesTitleTotalAndCountWithGbkNames) {
    backup_.BackupTitle = QStringLiteral("出纳备份");
    WriteFile(Src("数据.db"), TextBytes(1000));
    WriteFile(Src("b.txt"), TextBytes(24));
    ASSERT_TRUE(BackupSource());

    const ParsedArchive archive = ParseArchive();
    EXPECT_EQ(archive.title, cp936::Encode(QStringLiteral("出纳备份")));
    // 1000 + 24 bytes: the total is the sum of the file sizes.
    EXPECT_EQ(archive.total, 1024);
    EXPECT_EQ(archive.count, 2);
    ASSERT_EQ(archive.entries.size(), 2);
    // Sorted by name; the name is the file's real path, letter case kept.
    EXPECT_EQ(archive.entries[0].name, cp936::Encode(Src("b.txt")));
    EXPECT_EQ(archive.entries[1].name, cp936::Encode(Src("数据.db")));
    EXPECT_EQ(archive.entries[1].date, kArchivedDos);
    EXPECT_EQ(archive.entries[1].Data(), TextBytes(1000));
}

TEST_F(BackupFileTest, FilesAreCutIntoBlocksOf16384Bytes) {
    WriteFile(Src("a16384"), TextBytes(kBlock));
    WriteFile(Src("b16385"), TextBytes(kBlock + 1));
    ASSERT_TRUE(BackupSource());

    const ParsedArchive archive = ParseArchive();
    ASSERT_EQ(archive.entries.size(), 2);
    const auto& one = archive.entries[0].streams.at(0);
    ASSERT_EQ(one.size(), 1);
    // Repetitive text shrinks, so its single full block is stored packed with a positive length.
    EXPECT_GT(one[0].length, 0);
    EXPECT_EQ(one[0].Data(), TextBytes(kBlock));

    const auto& two = archive.entries[1].streams.at(0);
    // 16385 bytes need a full block plus a block holding the single last byte.
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].Data().size(), kBlock);
    EXPECT_EQ(two[1].Data(), TextBytes(kBlock + 1).right(1));
}

TEST_F(BackupFileTest, BlocksThatDoNotShrinkAreStoredRaw) {
    // 2 * 16384 + 7232 = 40000 bytes: two full blocks and a short one.
    const QByteArray random = RandomBytes(2 * kBlock + 7232, 1);
    WriteFile(Src("random.bin"), random);
    ASSERT_TRUE(BackupSource());

    const ParsedArchive archive = ParseArchive();
    const auto& blocks = archive.entries.at(0).streams.at(0);
    ASSERT_EQ(blocks.size(), 3);
    // A full block that zlib cannot shrink is stored raw, with its length negated.
    EXPECT_EQ(blocks[0].length, -kBlock);
    EXPECT_EQ(blocks[0].payload, random.left(kBlock));
    EXPECT_EQ(blocks[1].length, -kBlock);
    // A short last block is kept compressed as long as it fits, even when
    // compression made it larger.
    EXPECT_GT(blocks[2].length, 7232);
    EXPECT_EQ(blocks[2].Data(), random.right(7232));
}

TEST_F(BackupFileTest, NoCompressionStoresFullBlocksRaw) {
    // clNone turns compression off; only the full block's raw storage is checked, the short last
    // one only by its contents.
    backup_.CompressionLevel = TKXBackupFile::clNone;
    WriteFile(Src("text.txt"), TextBytes(kBlock + 100));
    ASSERT_TRUE(BackupSource());
    const ParsedArchive archive = ParseArchive();
    const auto& blocks = archive.entries.at(0).streams.at(0);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].length, -kBlock);
    EXPECT_EQ(blocks[1].Data(), TextBytes(kBlock + 100).right(100));
}

// Blocks compressed on several threads at once come out in their order and
// as one thread makes them: text and random stretches mixed, so that packed
// and stored blocks meet in every run of blocks, a second run after a
// whole one, and a short block at the end.
TEST_F(BackupFileTest, ArchivesMadeOnSeveralThreadsAreTheSameByteForByte) {
    // The blocks the backup compresses at a time.
    constexpr qsizetype kRun = 128 * kBlock;
    // Every third part is random, 3 blocks plus 100 bytes; the others are text, 5 blocks plus 7
    // bytes; parts are added until 1.25 runs (2,621,440 bytes) are reached, and the odd lengths
    // keep block edges and part edges apart.
    QByteArray mixed;
    for (quint32 part = 0; mixed.size() < kRun + kRun / 4; ++part)
        mixed += part % 3 == 0 ? RandomBytes(3 * kBlock + 100, part) : TextBytes(5 * kBlock + 7);
    ASSERT_NE(mixed.size() % kBlock, 0) << "a short block at the end";
    WriteFile(Src("mixed.bin"), mixed);
    WriteFile(Src("small.txt"), TextBytes(100));
    QList<QByteArray> archives;
    // The same source archived with 1, 2 and 5 threads must give identical bytes.
    for (int threads : {1, 2, 5}) {
        backup_.CompressionThreads = threads;
        ASSERT_TRUE(BackupSource());
        archives.append(ReadFile(ArchivePath()));
    }
    EXPECT_EQ(archives[1], archives[0]);
    EXPECT_EQ(archives[2], archives[0]);

    const ParsedArchive archive = ParseArchive();
    ASSERT_EQ(archive.entries.size(), 2);
    const auto& blocks = archive.entries[0].streams.at(0);
    // Every block carries kBlock bytes except the last, so the block count is the size rounded up
    // to whole blocks.
    EXPECT_EQ(blocks.size(), (mixed.size() + kBlock - 1) / kBlock);
    // At least one stored block shows that the random stretches were kept raw.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                            [](const ParsedBlock& b) { return b.length < 0; }));
    EXPECT_EQ(archive.entries[0].Data(), mixed);
    EXPECT_EQ(archive.entries[1].Data(), TextBytes(100));
}

// The caller may give what a file is archived from, and its time.
TEST_F(BackupFileTest, AFileIsArchivedFromTheDeviceItsCallerGives) {
    WriteFile(Src("a.txt"), "on the disk");
    const QDateTime given(QDate(2016, 1, 2), QTime(3, 4, 6));
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QIODevice>()> device;
        QByteArray archived; // empty: the backup fails
        // Expected packed date; the given time packs as the expression below, its 6 seconds again
        // stored as 3.
        qint32 date;
    };
    const QList<Case> cases = {
        {"the caller's device and time",
         [] {
             auto buffer = std::make_unique<QBuffer>();
             buffer->setData(TextBytes(2 * kBlock + 5));
             buffer->open(QIODevice::ReadOnly);
             return buffer;
         },
         TextBytes(2 * kBlock + 5), (36 << 25) | (1 << 21) | (2 << 16) | (3 << 11) | (4 << 5) | 3},
        {"no device: the file itself", [] { return nullptr; }, "on the disk", kArchivedDos},
        {"a device that cannot be read", [] { return std::make_unique<QBuffer>(); }, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors_.clear();
        // Asked for the file by its path; when it returns a device it also sets the time to
        // archive, and a null result makes the backup open the file from disk.
        backup_.OpenSource = [&](const QString& path, QDateTime& modified) {
            EXPECT_EQ(path, Src("a.txt"));
            auto device = c.device();
            if (device)
                modified = given;
            return device;
        };
        // An unopened buffer cannot be read: the backup fails with error 1 and leaves no archive
        // file.
        ASSERT_EQ(BackupSource(), !c.archived.isEmpty());
        if (c.archived.isEmpty()) {
            EXPECT_EQ(errors_, QList<int>{1});
            EXPECT_FALSE(QFileInfo::exists(ArchivePath()));
            continue;
        }
        const ParsedArchive archive = ParseArchive();
        ASSERT_EQ(archive.entries.size(), 1);
        EXPECT_EQ(archive.entries[0].Data(), c.archived);
        EXPECT_EQ(archive.entries[0].date, c.date);
    }
}

TEST_F(BackupFileTest, FolderRoundTripRestoresContentsAndDates) {
    // Sizes around the block edge, and zero, which gives an entry with no blocks.
    const QList<qsizetype> sizes = {0, 1, kBlock - 1, kBlock, kBlock + 1, 100000};
    for (qsizetype size : sizes)
        WriteFile(Src(QString("t%1.txt").arg(size)), TextBytes(size));
    WriteFile(Src("r.bin"), RandomBytes(70000, 2));
    WriteFile(Src(".hidden"), "hidden");
    // Names come back as they were: letter case and all.
    WriteFile(Src("RUReravezDataBase.sqlite"), TextBytes(5000));
    // A name holding %1 and %2 must come back unchanged.
    WriteFile(Src("rate 5%1 of %2.txt"), "percent signs");
    ASSERT_TRUE(BackupSource());
    // The six sized files plus the random, hidden, database and percent files.
    EXPECT_EQ(backup_.FileCount(), sizes.size() + 4);

    ASSERT_TRUE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_EQ(backup_.FileCount(), sizes.size() + 4);
    // Snapshot compares contents and times, so the restored files must also carry their archived
    // modification times.
    EXPECT_EQ(Snapshot(Dst()), Snapshot(Src()));
    EXPECT_TRUE(errors_.isEmpty());
}

// A disk that takes no more bytes, as a full one: here the process may not
// make files bigger than a few kilobytes. The restore says which file it
// could not write, not that it could not read, and the folder stays.
TEST_F(BackupFileTest, RestoreThatCannotWriteNamesTheFileAndLeavesTheFolder) {
    WriteFile(Src("small.txt"), TextBytes(100));
    WriteFile(Src("big.txt"), TextBytes(100000));
    ASSERT_TRUE(BackupSource());
    WriteFile(Dst("big.txt"), "live big");
    const auto before = Snapshot(Dst());
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process; with it ignored,
    // the write fails with an error instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 8192 bytes lets the small file be written but not the 100000-byte one.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool restored = backup_.Restore(ArchivePath(), Dst());
    // The limit and the signal are put back right after the restore, before any check can return
    // from the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(restored);
    EXPECT_EQ(errors_, QList<int>{1});
    EXPECT_EQ(errorTexts_, QStringList{"不能写文件：" + Dst("big.txt")});
    // Neither small.txt, which could be written, nor a partly written big.txt may remain, and the
    // live big.txt keeps its contents and time.
    EXPECT_EQ(Snapshot(Dst()), before);
}

TEST_F(BackupFileTest, EmptyFolderRestoresEveryFileToItsStoredPath) {
    WriteFile(Src("a.txt"), "first");
    WriteFile(Src("RUReravezDataBase.sqlite"), "second");
    ASSERT_TRUE(BackupSource());
    // Taken right after the backup, so it is what the restore must bring back.
    const auto before = Snapshot(Src());
    WriteFile(Src("a.txt"), "changed since");
    QFile::remove(Src("RUReravezDataBase.sqlite"));

    // An empty folder sends each file to the full path stored in its entry, here the source
    // folder.
    ASSERT_TRUE(backup_.Restore(ArchivePath(), QString()));
    EXPECT_EQ(Snapshot(Src()), before);
}

TEST_F(BackupFileTest, ArchiveInsideTheSourceFolderIsLeftOut) {
    WriteFile(Src("a.txt"), "a");
    // The archive being written lies inside the folder it backs up, yet only a.txt is stored.
    ASSERT_TRUE(backup_.Backup(Src(), Src("self.bak"), true));
    const ParsedArchive archive = Parse({ReadFile(Src("self.bak"))});
    ASSERT_EQ(archive.entries.size(), 1);
    EXPECT_EQ(archive.entries[0].name, cp936::Encode(Src("a.txt")));
}

TEST_F(BackupFileTest, PatternWithSubfoldersTakesTheirFilesFirst) {
    QDir(Src()).mkpath("sub/deeper");
    WriteFile(Src("top.txt"), "top");
    WriteFile(Src("top.bin"), "not matched");
    WriteFile(Src("sub/mid.txt"), "mid");
    WriteFile(Src("sub/deeper/low.txt"), "low");
    ASSERT_TRUE(backup_.Backup(Src("*.txt /s"), ArchivePath(), false));

    QList<QByteArray> names;
    for (const ParsedEntry& entry : ParseArchive().entries)
        names.append(entry.name);
    // Files of the deepest folder come first and those of the top folder last.
    EXPECT_EQ(names, (QList<QByteArray>{Src("sub/deeper/low.txt").toUtf8(),
                                        Src("sub/mid.txt").toUtf8(), Src("top.txt").toUtf8()}));
}

TEST_F(BackupFileTest, ThreeVolumesWithASmallLimit) {
    // 40000 bytes of room before a block must not start: three raw blocks
    // per volume.
    const int limit = 40000 + 16484;
    // The second and third volumes take this name with what follows its last dot replaced by 002
    // and 003, as second and third below show.
    const QString archive = root_.filePath(QStringLiteral("某公司dadudez2015-03-07 14.05备份文件"));
    // Seven random blocks, each stored raw at 16388 bytes with its length field.
    const QByteArray random = RandomBytes(7 * kBlock, 3);
    WriteFile(Src("big.bin"), random);
    WriteFile(Src("z.txt"), "after the split");
    QList<int> disksAsked;
    // Called once for each new volume, numbered from 2.
    backup_.OnNeedDisk = [&](QObject*, quint16 disk, bool&) { disksAsked.append(disk); };
    ASSERT_TRUE(backup_.Backup(Src(), archive, true, limit));
    EXPECT_EQ(backup_.MaxSize, limit);
    EXPECT_EQ(disksAsked, (QList<int>{2, 3}));

    const QString second = root_.filePath(QStringLiteral("某公司dadudez2015-03-07 14.002"));
    const QString third = root_.filePath(QStringLiteral("某公司dadudez2015-03-07 14.003"));
    ASSERT_TRUE(QFileInfo::exists(second));
    ASSERT_TRUE(QFileInfo::exists(third));
    const ParsedArchive parsed = Parse({ReadFile(archive), ReadFile(second), ReadFile(third)});
    EXPECT_EQ(parsed.volumeSwitches, (QList<QByteArray>{"NEXT:DISK002", "NEXT:DISK003"}));
    ASSERT_EQ(parsed.entries.size(), 2);
    const auto& streams = parsed.entries[0].streams;
    // Seven blocks split 3, 3, 1 over the three volumes, and each piece of the first entry opens a
    // new stream.
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].size(), 3);
    EXPECT_EQ(streams[1].size(), 3);
    EXPECT_EQ(streams[2].size(), 1);
    for (const auto& stream : streams)
        for (const ParsedBlock& block : stream)
            EXPECT_LT(block.offset, limit - 16484);
    EXPECT_EQ(parsed.entries[0].Data(), random);

    disksAsked.clear();
    ASSERT_TRUE(backup_.Restore(archive, Dst()));
    // The restore asks for the same disks in the same order.
    EXPECT_EQ(disksAsked, (QList<int>{2, 3}));
    EXPECT_EQ(ReadFile(Dst("big.bin")), random);
    // The date stored with the entry before the split sets the restored time.
    EXPECT_EQ(QFileInfo(Dst("big.bin")).lastModified(), kArchivedTime);
    EXPECT_EQ(ReadFile(Dst("z.txt")), "after the split");
    EXPECT_EQ(backup_.FileCount(), 2);
}

TEST_F(BackupFileTest, CancelledVolumeLeavesNoArchiveAndNoMessage) {
    WriteFile(Src("big.bin"), RandomBytes(6 * kBlock, 4));
    // Disk 2 is granted and disk 3 refused: with a 20000-byte cutoff the six raw blocks need more
    // than two volumes.
    backup_.OnNeedDisk = [](QObject*, quint16 disk, bool& go) { go = disk < 3; };
    EXPECT_FALSE(backup_.Backup(Src(), ArchivePath(), true, 20000 + 16484));
    // No file at all is left in the root, neither the first volume nor the second.
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(BackupFileTest, StoppedOrFailedBackupLeavesNoArchive) {
    WriteFile(Src("a.txt"), TextBytes(3 * kBlock));
    WriteFile(ArchivePath(), "an older archive");
    // Progress with an empty file name comes only at the start and the end, so the first report
    // for a file stops the run.
    backup_.OnProgress = [](QObject*, const QString& file, int, bool& go) { go = file.isEmpty(); };
    EXPECT_FALSE(BackupSource());
    // Even the older archive that stood at the path is gone after the stopped backup.
    EXPECT_FALSE(QFileInfo::exists(ArchivePath()));
    EXPECT_TRUE(errors_.isEmpty());

    backup_.OnProgress = nullptr;
    // A folder that does not exist cannot hold the archive: error 4, with its text.
    EXPECT_FALSE(backup_.Backup(Src(), root_.filePath("missing/archive.bak"), true));
    EXPECT_EQ(errors_, QList<int>{4});
    EXPECT_EQ(errorTexts_, QStringList{QStringLiteral("不能写备份的文件")});
}

TEST_F(BackupFileTest, ProgressRunsFromZeroToHundredOncePerBlock) {
    // 25 MiB of zeros is 1600 blocks of kBlock bytes.
    WriteFile(Src("zeros.bin"), QByteArray(25 * 1024 * 1024, '\0'));
    QList<int> percents;
    QStringList names;
    int pumps = 0;
    backup_.ProcessMessages = [&] { ++pumps; };
    backup_.OnProgress = [&](QObject*, const QString& file, int percent, bool&) {
        names.append(file);
        percents.append(percent);
    };
    ASSERT_TRUE(BackupSource());
    const int blocks = 25 * 1024 * 1024 / kBlock;
    // Also while the blocks are compressed and written.
    EXPECT_GE(pumps, blocks);
    // One report per block, plus a start report at 0 and an end report at 100, both with an empty
    // name.
    ASSERT_EQ(percents.size(), blocks + 2);
    EXPECT_EQ(names.front(), QString());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(names.back(), QString());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // Index 0 is the start report, so index 800 is the report after 800 of the 1600 blocks: 50
    // percent.
    EXPECT_EQ(percents[blocks / 2], 50);
    EXPECT_EQ(names[1], Src("zeros.bin"));
}

// An archive on a disk that keeps the first transfer made away from the
// thread that started the run waiting, as a busy disk does, until that
// thread has handled its events meanwhile; should it never do so, the
// transfer goes on after a while, not waited aside.
class SlowDisk : public QBuffer {
public:
    // Transfers made on this thread never wait.
    explicit SlowDisk(std::thread::id eventThread) : eventThread_(eventThread) {}

    // Called where the run handles events: a transfer waiting goes on.
    // True when one was waiting.
    bool HandleEvents() {
        // Once set, handled_ stays set; only the first transfer waits anyway.
        const std::lock_guard lock(mutex_);
        if (!waiting_)
            return false;
        handled_ = true;
        eventsHandled_.notify_all();
        return true;
    }
    // True when the waiting transfer was released by HandleEvents, false when it gave up after 30
    // seconds.
    bool WaitedAside() {
        const std::lock_guard lock(mutex_);
        return waitedAside_;
    }

protected:
    qint64 readData(char* data, qint64 size) override {
        // Both directions wait, so the same disk serves the backup, which writes, and the restore,
        // which reads.
        Wait();
        return QBuffer::readData(data, size);
    }
    qint64 writeData(const char* data, qint64 size) override {
        Wait();
        return QBuffer::writeData(data, size);
    }

private:
    void Wait() {
        if (std::this_thread::get_id() == eventThread_)
            return;
        std::unique_lock lock(mutex_);
        // Only the first transfer made away from the event thread waits; later ones go straight
        // through.
        if (waited_)
            return;
        waited_ = waiting_ = true;
        // wait_for with a predicate returns whether handled_ became true before the timeout.
        waitedAside_ =
            eventsHandled_.wait_for(lock, std::chrono::seconds(30), [this] { return handled_; });
        waiting_ = false;
    }

    std::thread::id eventThread_;
    std::mutex mutex_;
    std::condition_variable eventsHandled_;
    bool waited_ = false;
    bool waiting_ = false;
    bool handled_ = false;
    bool waitedAside_ = false;
};

// Blocks are read, compressed and written away from the thread that
// handles events, which goes on handling them while a transfer waits.
TEST_F(BackupFileTest, ADiskThatKeepsATransferWaitingHoldsNoEvents) {
    const QByteArray bytes = RandomBytes(3 * kBlock, 5);
    WriteFile(Src("a.bin"), bytes);
    for (const bool restoring : {false, true}) {
        SCOPED_TRACE(restoring ? "restore" : "backup");
        // A new disk for each pass, so each pass has its own first transfer to hold.
        SlowDisk disk(std::this_thread::get_id());
        if (restoring) {
            // With no stream the backup writes the archive file, whose bytes the disk then serves
            // to the restore.
            backup_.ArchiveStream = nullptr;
            ASSERT_TRUE(BackupSource());
            disk.setData(ReadFile(ArchivePath()));
        }
        disk.open(QIODevice::ReadWrite);
        backup_.ArchiveStream = &disk;
        int handledWhileWaiting = 0;
        // ProcessMessages runs on the event thread; it counts the times it found a transfer
        // waiting and released it.
        backup_.ProcessMessages = [&] { handledWhileWaiting += disk.HandleEvents() ? 1 : 0; };
        // The name :STREAM makes the run use ArchiveStream instead of a file.
        if (restoring)
            ASSERT_TRUE(backup_.Restore(":STREAM", Dst()));
        else
            ASSERT_TRUE(backup_.Backup(Src(), ":STREAM", true));
        // Passes only if the transfer ran away from the event thread and the event thread went on
        // handling events while it waited.
        EXPECT_TRUE(disk.WaitedAside());
        EXPECT_GE(handledWhileWaiting, 1);
        backup_.ProcessMessages = nullptr;
    }
    // The restore pass wrote the file from the disk's copy of the archive.
    EXPECT_EQ(ReadFile(Dst("a.bin")), bytes);
}

TEST_F(BackupFileTest, FileIdListComesFirstAndIsNotRestored) {
    backup_.SaveFileID = true;
    WriteFile(Src("a%1.txt"), "alpha");
    WriteFile(Src("b.txt"), "bravo!");
    ASSERT_TRUE(BackupSource());
    EXPECT_EQ(backup_.FileCount(), 2);

    const ParsedArchive archive = ParseArchive();
    EXPECT_EQ(archive.count, 2);
    ASSERT_EQ(archive.entries.size(), 3);
    // The list is an extra first entry, while count still says 2 files.
    EXPECT_EQ(archive.entries[0].name, "FILE:LIST");
    const QByteArray list = archive.entries[0].Data();
    const QByteArray date = QByteArray::number(kArchivedDos);
    // One line per file: path, tab, packed date, =, size in bytes, CRLF; 5 and 6 are the lengths
    // of alpha and bravo!.
    EXPECT_EQ(list, Src("a%1.txt").toUtf8() + "\t" + date + "=5\r\n" + Src("b.txt").toUtf8() +
                        "\t" + date + "=6\r\n");
    // The total adds the list's own bytes to the 5 + 6 file bytes.
    EXPECT_EQ(archive.total, 11 + list.size());

    ASSERT_TRUE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_EQ(backup_.FileCount(), 2);
    // The list is not written out, and a%1.txt keeps its percent sign.
    EXPECT_EQ(QDir(Dst()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a%1.txt", "b.txt"}));
}

TEST_F(BackupFileTest, NameOutsideGbkStopsTheBackupBeforeAnythingIsWritten) {
    backup_.SaveFileID = true;
    WriteFile(Src("a.txt"), "alpha");
    // An emoji has no GBK code, so this path cannot be stored in the archive's name encoding.
    const QString unstorable = Src(QStringLiteral("收据\U0001F600.txt"));
    WriteFile(unstorable, "receipt");
    WriteFile(ArchivePath(), "an older archive");
    const auto before = Snapshot(root_.path());

    EXPECT_FALSE(BackupSource());
    EXPECT_EQ(errors_, QList<int>{4});
    EXPECT_EQ(errorTexts_,
              QStringList{"不能写备份的文件：文件名“" + unstorable + "”含有GBK编码不能表示的字符"});
    // The name is refused before any file is counted.
    EXPECT_EQ(backup_.FileCount(), 0);
    // The older archive stays as it was, and no temporary file is left in the root.
    EXPECT_EQ(Snapshot(root_.path()), before);
}

TEST_F(BackupFileTest, StreamArchiveRoundTrip) {
    WriteFile(Src("a.txt"), TextBytes(50000));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    backup_.ArchiveStream = &buffer;
    ASSERT_TRUE(backup_.Backup(Src(), ":STREAM", true));
    EXPECT_FALSE(QFileInfo::exists(":STREAM"));
    // Back to the start, so the restore sees the archive from its first byte.
    buffer.seek(0);
    ASSERT_TRUE(backup_.Restore(":STREAM", Dst()));
    EXPECT_EQ(ReadFile(Dst("a.txt")), TextBytes(50000));
}

struct ModeCase {
    TKXBackupFile::TRestoreMode mode;
    // Whether the restore writes over a live file older than the archived one, over one newer, and
    // whether it creates a missing one.
    bool writesOlder;
    bool writesNewer;
    bool writesMissing;
};

class RestoreModeTest : public BackupFileTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(RestoreModeTest, DecidesByExistenceAndDate) {
    for (const char* name : {"older.txt", "newer.txt", "missing.txt"})
        WriteFile(Src(name), "archived");
    ASSERT_TRUE(BackupSource());
    // A day older than the archived time.
    WriteFile(Dst("older.txt"), "live", kArchivedTime.addDays(-1));
    // Two seconds newer, one step of the two-second stored time, so the difference survives
    // packing.
    WriteFile(Dst("newer.txt"), "live", kArchivedTime.addSecs(2));

    backup_.RestoreMode = GetParam().mode;
    ASSERT_TRUE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_EQ(ReadFile(Dst("older.txt")), GetParam().writesOlder ? "archived" : "live");
    EXPECT_EQ(ReadFile(Dst("newer.txt")), GetParam().writesNewer ? "archived" : "live");
    EXPECT_EQ(ReadFile(Dst("missing.txt")), GetParam().writesMissing ? "archived" : "<missing>");
    if (GetParam().writesOlder) {
        // A written file takes the archived time, not the time of the restore.
        EXPECT_EQ(QFileInfo(Dst("older.txt")).lastModified(), kArchivedTime);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RestoreModeTest,
                         testing::Values(ModeCase{TKXBackupFile::rmAll, true, true, true},
                                         ModeCase{TKXBackupFile::rmNoOverwrite, false, false, true},
                                         ModeCase{TKXBackupFile::rmNewer, true, false, true},
                                         ModeCase{TKXBackupFile::rmExisting, true, true, false},
                                         ModeCase{TKXBackupFile::rmExistingNewer, true, false,
                                                  false}));

TEST_F(BackupFileTest, RestoreEventsMayRenameOrSkipAFile) {
    WriteFile(Src("keep.txt"), "keep");
    WriteFile(Src("skip.txt"), "skip");
    ASSERT_TRUE(BackupSource());
    QStringList restored;
    // fa is the entry's packed date; setting doRestore false skips the file, and assigning name
    // sends it elsewhere, here to a full path.
    backup_.OnRestoreFile = [&](QObject*, QString& name, qint32 fa, bool& doRestore) {
        EXPECT_EQ(fa, kArchivedDos);
        if (name.endsWith("skip.txt"))
            doRestore = false;
        else
            name = Dst("renamed.txt");
    };
    // Called after each written file, with the file still open.
    backup_.OnFileRestored = [&](QObject*, QString& name, QFile& stream) {
        EXPECT_TRUE(stream.isOpen());
        restored.append(QFileInfo(name).fileName());
    };
    ASSERT_TRUE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_EQ(restored, QStringList{"renamed.txt"});
    EXPECT_EQ(QDir(Dst()).entryList(QDir::Files | QDir::Hidden), QStringList{"renamed.txt"});
    // The skipped file is not counted.
    EXPECT_EQ(backup_.FileCount(), 1);
}

TEST_F(BackupFileTest, MissingArchiveIsSilentAndUnreadableHeadRaises) {
    // A missing archive returns false without calling OnError.
    EXPECT_FALSE(backup_.Restore(root_.filePath("none.bak"), Dst()));
    EXPECT_TRUE(errors_.isEmpty());

    // An empty title and a total, then the bytes end before the count: the head cannot be read,
    // and this raises an Exception instead of reporting through OnError.
    WriteArchive(ArchiveBytes().Int32(0).Int32(5).Bytes());
    try {
        backup_.Restore(ArchivePath(), Dst());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("不能读备份的文件"));
    }
    // A title length of -1 also throws.
    WriteArchive(ArchiveBytes().Int32(-1).Int32(5).Int32(1).End().Bytes());
    EXPECT_THROW(backup_.Restore(ArchivePath(), Dst()), Exception);
}

// Without an OnError handler the error goes to a box captioned as the
// program's other error boxes.
TEST_F(BackupFileTest, ErrorWithoutHandlerShowsTheProgramsErrorBox) {
    QList<ui::MessageRequest> shown;
    // SetMessageSink returns the previous sink, which is put back before the checks run.
    const ui::MessageSink old = ui::SetMessageSink([&shown](const ui::MessageRequest& request) {
        shown.append(request);
        return false;
    });
    // A fresh object with no OnError handler, unlike backup_.
    TKXBackupFile backup;
    backup.ReportError(1, QStringLiteral("备份文件已损坏"));
    ui::SetMessageSink(old);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QStringLiteral("错误信息"));
    EXPECT_EQ(shown[0].text, QStringLiteral("备份文件已损坏"));
    EXPECT_EQ(shown[0].icon, ui::MessageIcon::Error);
}

// A good archive of two files, and damage done to it: each restore must
// fail with its error and leave the data folder as it was, including the
// first file, whose own entry is sound.
struct Damage {
    // what names the case in test output and test names; error is the one code OnError must
    // receive.
    const char* what;
    int error;
    // Gets the good archive and its parse, and returns the damaged bytes.
    std::function<QByteArray(const QByteArray& archive, const ParsedArchive& parsed)> apply;
};

// gtest prints a parameter through PrintTo, so failures name the damage.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.what;
}

class DamagedArchiveTest : public BackupFileTest, public testing::WithParamInterface<Damage> {};

// Offset of the second entry's first block in the archive.
qint64 SecondEntryBlock(const ParsedArchive& parsed) {
    // The offset of that block's length field; the stream mark sits in the four bytes before it.
    return parsed.entries.at(1).streams.at(0).at(0).offset;
}

QByteArray Patched(QByteArray bytes, qint64 offset, const QByteArray& with) {
    // Overwrites in place as many bytes as with holds, so the size stays the same.
    bytes.replace(offset, with.size(), with);
    return bytes;
}

QByteArray Int32Bytes(qint32 value) {
    return ArchiveBytes().Int32(value).Bytes();
}

TEST_P(DamagedArchiveTest, RefusedWithTheFolderUnchanged) {
    // Text shrinks, so both files are stored in packed blocks, which the deflate damages rely on.
    WriteFile(Src("a.txt"), TextBytes(30000));
    WriteFile(Src("b.txt"), TextBytes(40000));
    ASSERT_TRUE(BackupSource());
    const QByteArray good = ReadFile(ArchivePath());
    WriteArchive(GetParam().apply(good, Parse({good})));
    // Live files that the archive's entries would replace.
    WriteFile(Dst("a.txt"), "live a", kArchivedTime.addDays(-3));
    WriteFile(Dst("b.txt"), "live b", kArchivedTime.addDays(-3));
    const auto before = Snapshot(Dst());

    // Only b.txt's entry is damaged, yet a.txt must not be written either: the folder may change
    // only when the whole archive reads well.
    EXPECT_FALSE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_EQ(errors_, QList<int>{GetParam().error});
    EXPECT_EQ(Snapshot(Dst()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedArchiveTest,
    testing::Values(Damage{"bad block mark", 1,
                           [](const QByteArray& a, const ParsedArchive& p) {
                               // Turns the mark into EC3, its NUL kept.
                               return Patched(a, SecondEntryBlock(p) - 4, "EC3");
                           }},
                    Damage{"no end mark", 1,
                           [](const QByteArray& a, const ParsedArchive&) { return a.chopped(4); }},
                    Damage{"cut inside a block", 1,
                           [](const QByteArray& a, const ParsedArchive& p) {
                               // Ends 100 bytes into the block, 96 bytes into its payload.
                               return a.left(SecondEntryBlock(p) + 100);
                           }},
                    Damage{"cut before a block length", 1,
                           [](const QByteArray& a, const ParsedArchive& p) {
                               // Leaves only half of the length field.
                               return a.left(SecondEntryBlock(p) + 2);
                           }},
                    Damage{"block longer than 16384", 1,
                           [](const QByteArray& a, const ParsedArchive& p) {
                               return Patched(a, SecondEntryBlock(p), Int32Bytes(kBlock + 1));
                           }},
                    Damage{"lowest block length", 1,
                           [](const QByteArray& a, const ParsedArchive& p) {
                               // Its negation overflows, so only a range check made before
                               // negating refuses it.
                               return Patched(a, SecondEntryBlock(p), Int32Bytes(INT32_MIN));
                           }},
                    Damage{"negative name length", 1,
                           [](const QByteArray& a, const ParsedArchive&) {
                               // Replaces the end mark with a name length of -5.
                               return a.chopped(4) + Int32Bytes(-5);
                           }},
                    Damage{"huge name length", 1,
                           [](const QByteArray& a, const ParsedArchive&) {
                               // Claims a name of INT32_MAX bytes where only 64 follow.
                               return a.chopped(4) + Int32Bytes(INT32_MAX) + QByteArray(64, 'x');
                           }},
                    Damage{"corrupt deflate data", 6,
                           [](const QByteArray& a, const ParsedArchive& p) {
                               // Eight 0xff bytes 36 bytes into the zlib payload; the framing
                               // stays intact, so the error is 6, the code for data that does not
                               // inflate.
                               return Patched(a, SecondEntryBlock(p) + 40, QByteArray(8, '\xff'));
                           }},
                    Damage{"zlib stream cut short", 6,
                           [](const QByteArray& a, const ParsedArchive& p) {
                               const ParsedBlock& block = p.entries[1].streams[0][0];
                               const qint64 start = block.offset;
                               // The block ends its 4 length bytes plus its payload after its
                               // offset.
                               const qint64 end = start + 4 + block.length;
                               // Lowers the length by 10 and drops the payload's last 10 bytes, so
                               // the framing reads cleanly and only inflating fails.
                               return a.left(start) + Int32Bytes(block.length - 10) +
                                      a.mid(start + 4, block.length - 10) + a.mid(end);
                           }},
                    Damage{"bad volume record", 1,
                           [](const QByteArray& a, const ParsedArchive&) {
                               // A 12-byte switch record in place of the end mark, with a disk
                               // number that is not decimal and no volume after it.
                               return a.chopped(4) + Int32Bytes(12) + "NEXT:DISK0x2";
                           }}),
    [](const testing::TestParamInfo<Damage>& info) {
        std::string name = info.param.what;
        // Parameter names may hold only letters, digits and underscores.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(BackupFileTest, NamesThatLeaveTheFolderAreRefused) {
    WriteFile(Dst("live.txt"), "live");
    const auto before = Snapshot(Dst());
    // Parent references, a Windows path climbing out, a folder name, a ./ prefix and an embedded
    // NUL byte.
    for (const QByteArray& name :
         {QByteArray(".."), QByteArray("../evil.txt"), QByteArray("a/../../evil.txt"),
          QByteArray("c:\\data\\..\\evil.txt"), QByteArray("sub/"), QByteArray("./evil.txt"),
          QByteArray("evil.txt\0/x", 10)}) {
        errors_.clear();
        // The bad name comes second, after a sound good.txt, which must not be written either.
        WriteArchive(ArchiveBytes()
                         .Header(4, 2)
                         .Entry("good.txt", "good")
                         .Entry(name, "evil")
                         .End()
                         .Bytes());
        EXPECT_FALSE(backup_.Restore(ArchivePath(), Dst())) << name.toStdString();
        EXPECT_EQ(errors_, QList<int>{1}) << name.toStdString();
        EXPECT_EQ(Snapshot(Dst()), before) << name.toStdString();
        // Nothing may appear beside the destination folder.
        EXPECT_FALSE(QFileInfo::exists(root_.filePath("evil.txt")));
    }
    // Without a folder each file goes to its stored path, which must be a
    // full one.
    errors_.clear();
    // A bare name is not a full path, so with no folder it is refused.
    WriteArchive(ArchiveBytes().Header(4, 1).Entry("evil.txt", "evil").End().Bytes());
    EXPECT_FALSE(backup_.Restore(ArchivePath(), QString()));
    EXPECT_EQ(errors_, QList<int>{1});
}

TEST_F(BackupFileTest, NamesBeginningWithAColonStayInTheFolder) {
    // Only the file part of the stored path is used, and a leading colon stays part of that name.
    WriteArchive(ArchiveBytes().Header(4, 1).Entry("/data/:x.txt", "data").End().Bytes());
    ASSERT_TRUE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_EQ(QDir(Dst()).entryList(QDir::Files | QDir::Hidden), QStringList{":x.txt"});

    WriteArchive(ArchiveBytes().Header(4, 1).Entry(":x.txt", "data").End().Bytes());
    // With no folder, :x.txt is not a full path and is refused.
    EXPECT_FALSE(backup_.Restore(ArchivePath(), QString()));
    EXPECT_EQ(errors_, QList<int>{1});
}

TEST_F(BackupFileTest, WindowsPathsRestoreByTheirFilePart) {
    // Backslashes separate the parts here; only the last one, in GBK, names the restored file.
    WriteArchive(ArchiveBytes()
                     .Header(4, 1)
                     .Entry(cp936::Encode(QStringLiteral("C:\\出纳\\Data\\数据.DB")), "data")
                     .End()
                     .Bytes());
    ASSERT_TRUE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_EQ(ReadFile(Dst(QStringLiteral("数据.DB"))), "data");
    EXPECT_EQ(QFileInfo(Dst(QStringLiteral("数据.DB"))).lastModified(), kArchivedTime);
}

TEST_F(BackupFileTest, StoppedRestoreChangesNothing) {
    WriteFile(Src("a.txt"), TextBytes(3 * kBlock));
    WriteFile(Src("b.txt"), TextBytes(3 * kBlock));
    ASSERT_TRUE(BackupSource());
    WriteFile(Dst("a.txt"), "live");
    const auto before = Snapshot(Dst());
    int blocks = 0;
    backup_.OnProgress = [&](QObject*, const QString& file, int, bool& go) {
        // Each file has three blocks, so the fourth block report falls within b.txt, after a.txt
        // was read in full.
        if (!file.isEmpty() && ++blocks == 4)
            go = false;
    };
    EXPECT_FALSE(backup_.Restore(ArchivePath(), Dst()));
    EXPECT_TRUE(errors_.isEmpty());
    // Not even a.txt, whose entry was read completely, is written.
    EXPECT_EQ(Snapshot(Dst()), before);
}

TEST_F(BackupFileTest, IncrementalModeSetsTheArchiveFlag) {
    EXPECT_EQ(backup_.Version(), "5.00");
    // Off by default; switching to bmIncremental sets it.
    EXPECT_FALSE(backup_.SetArchiveFlag);
    backup_.SetBackupMode(TKXBackupFile::bmIncremental);
    EXPECT_TRUE(backup_.SetArchiveFlag);
    EXPECT_EQ(backup_.BackupMode(), TKXBackupFile::bmIncremental);
}

} // namespace
} // namespace kx
