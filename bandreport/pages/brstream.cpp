/*
 * Keeps a page stream in a QBuffer until a write makes it larger than the memory limit, then moves
 * it to a QTemporaryFile and continues there; a stream can also be an existing file opened
 * read-only. Device() picks the buffer while it exists, else the file. Most members lock the
 * recursive mutex, so Read(size), CopyTo and HeaderSize can call Seek, Size, Position and Read
 * while they already hold it. Failures are raised as EBRError.
 */
#include "bandreport/pages/brstream.h"

#include "bandreport/pages/brerror.h"
#include "core/filefunctions.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstring>

namespace kx {

namespace {

// CopyTo moves data in blocks of this many bytes.
constexpr qint64 kCopyBlock = 10240;
// HeaderSize reads four bytes here, so only streams of at least 177 bytes are examined.
constexpr qint64 kSignatureOffset = 173;

// Adds the device's own error text to the message.
[[noreturn]] void RaiseStreamError(const QIODevice& device, const QString& what) {
    throw EBRError(QStringLiteral("Page stream %1 failed: %2").arg(what, device.errorString()));
}

} // namespace

std::unique_ptr<TBRStream> TBRStream::CreateInMemory(qint64 memoryLimit) {
    std::unique_ptr<TBRStream> stream(new TBRStream);
    stream->memoryLimit_ = memoryLimit;
    stream->memory_ = std::make_unique<QBuffer>();
    // Opened read-write so that writing, seeking back and reading all work on the same buffer.
    stream->memory_->open(QIODevice::ReadWrite);
    return stream;
}

std::unique_ptr<TBRStream> TBRStream::CreateOnFile(const QString& fileName) {
    std::unique_ptr<TBRStream> stream(new TBRStream);
    // Read-only: a Write on this stream fails and is raised as a write error.
    stream->file_ = std::make_unique<QFile>(fileName);
    if (!stream->file_->open(QIODevice::ReadOnly))
        throw EBRError(QStringLiteral("Cannot open file \"%1\". %2")
                           .arg(QDir::toNativeSeparators(fileName), stream->file_->errorString()));
    return stream;
}

// Destroying a QTemporaryFile removes its file, so a moved stream takes its temporary file with
// it.
TBRStream::~TBRStream() {
    std::lock_guard guard(lock_);
    memory_.reset();
    file_.reset();
}

// After MoveToTempFile the buffer is gone, so every later call goes to the file.
QIODevice& TBRStream::Device() const {
    if (memory_)
        return *memory_;
    return *file_;
}

void TBRStream::Read(char* data, qint64 size) {
    std::lock_guard guard(lock_);
    // A short read raises; a size of zero succeeds and reads nothing.
    if (size < 0 || Device().read(data, size) != size)
        throw EBRError(QStringLiteral("Page stream read past its end"));
}

QByteArray TBRStream::Read(qint64 size) {
    std::lock_guard guard(lock_);
    // Checks the remaining length before allocating. For example, with size 1000 and position 900,
    // a request for 200 raises because only 100 bytes remain.
    if (size < 0 || size > Size() - Position())
        throw EBRError(QStringLiteral("Page stream read past its end"));
    QByteArray bytes(size, Qt::Uninitialized);
    Read(bytes.data(), size);
    return bytes;
}

void TBRStream::Write(const char* data, qint64 size) {
    std::lock_guard guard(lock_);
    if (Device().write(data, size) != size)
        RaiseStreamError(Device(), QStringLiteral("write"));
    // The limit is checked after the data is written. For example, with limit 1000 and 900 bytes
    // held, writing 200 gives 1100 and moves the stream.
    if (memory_ && memory_->size() > memoryLimit_)
        MoveToTempFile();
}

// Runs under the caller's lock. The buffer is dropped only after the copy succeeds, so a failure
// leaves the stream in memory.
void TBRStream::MoveToTempFile() {
    const QString folder = GetTempFolder();
    // Makes sure the folder exists before QTemporaryFile creates its file there.
    QDir().mkpath(folder);
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("BRPXXXXXX"));
    if (!file->open())
        RaiseStreamError(*file, QStringLiteral("move to a temporary file"));
    const QByteArray& content = memory_->data();
    if (file->write(content) != content.size())
        RaiseStreamError(*file, QStringLiteral("write"));
    // Keeps the position, so the next read or write continues where the buffer left off.
    file->seek(memory_->pos());
    // A non-empty name makes Writable() true for the file-backed stream.
    tempFileName_ = file->fileName();
    file_ = std::move(file);
    memory_.reset();
}

void TBRStream::Seek(qint64 position) {
    std::lock_guard guard(lock_);
    if (!Device().seek(position))
        RaiseStreamError(Device(), QStringLiteral("seek"));
}

qint64 TBRStream::Position() const {
    std::lock_guard guard(lock_);
    return Device().pos();
}

qint64 TBRStream::Size() const {
    std::lock_guard guard(lock_);
    return Device().size();
}

void TBRStream::CopyTo(QIODevice& target) {
    std::lock_guard guard(lock_);
    Seek(0);
    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 got = Device().read(block.data(), kCopyBlock);
        if (got < 0)
            RaiseStreamError(Device(), QStringLiteral("read"));
        if (got == 0)
            return;
        if (target.write(block.constData(), got) != got)
            RaiseStreamError(target, QStringLiteral("copy"));
    }
}

int TBRStream::HeaderSize() {
    std::lock_guard guard(lock_);
    if (Size() < kSignatureOffset + 4)
        return kHeaderSize;
    const qint64 kept = Position();
    Seek(kSignatureOffset);
    char signature[5] = {};
    Read(signature, 4);
    Seek(kept);
    // The fifth byte is zero, so the match needs 'E','M','F' followed by a zero byte, which
    // selects 124.
    return std::strcmp(signature, "EMF") == 0 ? kLegacyHeaderSize : kHeaderSize;
}

// Expects at least 123 bytes. It copies legacy bytes 0-4, 8-11, 12-19, 20-21 and 22-122 to 0-4,
// 8-11, 16-23, 24-25 and 26-126, and leaves every other byte zero.
QByteArray TBRStream::UpgradeHeader(const QByteArray& legacy) {
    QByteArray header(kHeaderSize, '\0');
    std::memcpy(header.data(), legacy.constData(), 5);
    std::memcpy(header.data() + 8, legacy.constData() + 8, 4);
    std::memcpy(header.data() + 16, legacy.constData() + 12, 8);
    header[24] = legacy[20];
    header[25] = legacy[21];
    std::memcpy(header.data() + 26, legacy.constData() + 22, 101);
    return header;
}

QString TBRStream::TempFileName() const {
    return tempFileName_;
}

QString TBRStream::FileName() const {
    // Empty for a stream still in memory; the temporary file's name after a move.
    return file_ ? file_->fileName() : QString();
}

} // namespace kx
