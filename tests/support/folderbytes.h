#pragma once
// A folder's files and their bytes, by name or by path within it: read to
// compare a folder before and after, written to lay out a folder for a test.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

namespace kx::test {

using FolderBytes = QMap<QString, QByteArray>;

// The bytes of one file.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Writes the bytes as the whole of one file; a file already there is written
// over in its place, so it stays the same file to the file system.
inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// The files directly in the folder, by name.
inline FolderBytes ReadFolder(const QString& folder) {
    FolderBytes files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// Every file under the folder, by its path within it.
inline FolderBytes ReadTree(const QString& folder) {
    FolderBytes files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        QFile file(entries.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}

// Writes each file at its path within the folder, making the folders on the
// way.
inline void WriteTree(const QString& folder, const FolderBytes& files) {
    for (auto entry = files.cbegin(); entry != files.cend(); ++entry) {
        const QString path = QDir(folder).filePath(entry.key());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        WriteFileBytes(path, entry.value());
    }
}

} // namespace kx::test
