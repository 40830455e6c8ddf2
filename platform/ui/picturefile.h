#pragma once
// Reading a picture file whatever its size: a scanned page or a camera
// picture larger than a screen can use is read scaled down, keeping its
// proportions, rather than refused for the memory it would take.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace kx::ui {

// The most pixels a picture is read with.
inline constexpr double kPicturePixelBudget = 24e6;

// The picture in the file, null when it cannot be read. A format given is
// taken whatever the content looks like; without one it is detected. A
// picture larger than within (when given) is read scaled down to fit it,
// keeping its proportions.
QImage ReadPictureFile(const QString& fileName, const QByteArray& format = {}, QSize within = {});

// The picture held in bytes, null when they hold none; scaled as above.
QImage ReadPictureData(const QByteArray& bytes, QSize within = {});

} // namespace kx::ui
