/*
 * The picture viewer's window-free helpers: the decoder chosen from a name's extension, a centring
 * offset and a drag position.
 */
#include "frame/dialogs/pictures/picturegeometry.h"

#include "platform/sys/rounding.h"

#include <QFileInfo>

namespace kx {

QByteArray PictureFormatOf(const QString& typeName) {
    // The extension is compared in upper case, so "a.jpg" and "a.JPEG" both give "JPEG".
    const QString extension = QFileInfo(typeName).suffix().toUpper();
    if (extension == u"BMP")
        return QByteArrayLiteral("BMP");
    if (extension == u"JPG" || extension == u"JPEG")
        return QByteArrayLiteral("JPEG");
    return {};
}

int CentredOffset(int room, int size) {
    // Room 801 and size 100 give 350.5, rounded to 350; room 803 gives 351.5, rounded to 352; room
    // 90 gives -5, clamped to 0.
    const int offset = static_cast<int>(sys::RoundHalfEven((room - size) / 2.0));
    return offset > 0 ? offset : 0;
}

QPoint DraggedTopLeft(QPoint mouse, QPoint pressedAt, QPoint topLeftAtPress) {
    // Pressed at (10,10) with the top left at (0,0), a mouse at (30,25) puts the top left at
    // (20,15).
    return mouse + topLeftAtPress - pressedAt;
}

} // namespace kx
