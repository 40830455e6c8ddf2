#pragma once
// Pictures of one colour, as large as a scan or a camera makes them. A
// bitmap is written row by row: saving it from a QImage would first take the
// whole picture in memory and convert every row of it.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace kx::test {

// A 24-bit bitmap, its rows bottom up and padded to four bytes.
inline bool WriteSolidBitmap(const QString& path, QSize size, const QColor& colour) {
    constexpr int kHeaderBytes = 54;
    const qsizetype rowBytes = (qsizetype(size.width()) * 3 + 3) & ~qsizetype(3);
    QByteArray row(rowBytes, '\0');
    for (qsizetype x = 0; x < size.width(); ++x) {
        row[3 * x] = char(colour.blue());
        row[3 * x + 1] = char(colour.green());
        row[3 * x + 2] = char(colour.red());
    }
    const quint32 pixelBytes = quint32(rowBytes) * quint32(size.height());
    QByteArray header(kHeaderBytes, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(kHeaderBytes + pixelBytes, header.data() + 2);
    qToLittleEndian<quint32>(kHeaderBytes, header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(size.width(), header.data() + 18);
    qToLittleEndian<qint32>(size.height(), header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(24, header.data() + 28);
    qToLittleEndian<quint32>(pixelBytes, header.data() + 34);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        return false;
    for (int y = 0; y < size.height(); ++y) {
        if (file.write(row) != row.size())
            return false;
    }
    return true;
}

// The picture in the format named, as Qt writes it but for a bitmap; made
// with three bytes a pixel, which the JPEG writer takes without converting.
inline bool SaveSolidPicture(const QString& path, QSize size, const QColor& colour,
                             const char* format) {
    if (std::strcmp(format, "BMP") == 0)
        return WriteSolidBitmap(path, size, colour);
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image.save(path, format);
}

} // namespace kx::test
