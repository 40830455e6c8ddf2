/*
 * Reads a picture from a file or from bytes through QImageReader; both paths end in ReadScaled,
 * which picks one scale from the pixel budget and the optional bound before anything is decoded.
 */
#include "platform/ui/picturefile.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace kx::ui {
namespace {

// Formats that cannot decode at a smaller size are decoded whole first;
// this leaves room for a 50-megapixel picture.
constexpr int kAllocationLimitMB = 512;

QImage ReadScaled(QImageReader& reader, QSize within) {
    // The limit is process-wide; taking the larger keeps any higher limit already set.
    QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), kAllocationLimitMB));
    const QSize size = reader.size();
    // A reader that cannot tell the size from the header reads the picture whole, unscaled.
    if (!size.isValid())
        return reader.read();
    const double pixels = double(size.width()) * size.height();
    // An 8000×6000 picture (48e6 pixels) gets sqrt(0.5) ≈ 0.707, about 5656×4242; a within of
    // 1000×1000 lowers that to 0.125, giving 1000×750.
    double scale = std::min(1.0, std::sqrt(kPicturePixelBudget / pixels));
    if (!within.isEmpty())
        scale = std::min({scale, double(within.width()) / size.width(),
                          double(within.height()) / size.height()});
    if (scale < 1)
        reader.setScaledSize(
            QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
    return reader.read();
}

} // namespace

QImage ReadPictureFile(const QString& fileName, const QByteArray& format, QSize within) {
    QImageReader reader(fileName, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    return ReadScaled(reader, within);
}

QImage ReadPictureData(const QByteArray& bytes, QSize within) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return ReadScaled(reader, within);
}

} // namespace kx::ui
