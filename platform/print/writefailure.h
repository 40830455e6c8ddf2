#pragma once
// What the user is told when a file they keep (a printed PDF, an export, a
// template) cannot be written: which file or folder, and why, in words a
// cashier can act on.

#include "platform/sys/exception.h"

#include <QByteArray>
#include <QString>

namespace kx::print {

// A print or export that could not be written; its message names the file
// or folder and the cause, and is shown as it stands.
class EWriteFailure : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EWriteFailure"); }
};

// The cause of a failed file call, from its errno.
QString WriteCause(int error);
// The cause of a failed read or write that has no words of its own: a disk
// that fails to read or write, else the system's own words.
QString SystemCause(int error);

// "不能在文件夹“…”中保存文件：…" and "不能写入文件“…”：…".
QString FolderFailure(const QString& folder, int error);
QString FileFailure(const QString& fileName, int error);

// Makes the folder when missing and checks that files can be created in
// it: 0 when they can, else the errno that stops them.
int ProbeFolder(const QString& folder);

// Why a write of the given size in the folder fails now (a full disk, a
// size limit): the errno of taking that room for a scratch file there, 0
// when it can be taken. The scratch file is removed.
inline constexpr qint64 kProbeBytes = 64 * 1024;
int ProbeWrite(const QString& folder, qint64 bytes = kProbeBytes);

// Writes bytes as the whole new content of fileName: to a name of its own
// beside it, unbuffered so that a short write shows, and taking the file's
// place only when complete. Raises EWriteFailure naming the file (or its
// folder) and the cause; a file already there stays as it was.
void WriteWholeFile(const QString& fileName, const QByteArray& bytes);

} // namespace kx::print
