/*
 * Reads and writes the fields of the fixed 60-byte font record in place, little-endian, with the
 * face name in code page 936.
 */
#include "tablereport/model/logfont.h"

#include "platform/sys/cp936.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace kx {

TLogFont TLogFont::Default() {
    // Every new cell starts with it: the face name is converted once.
    static const TLogFont font = [] {
        TLogFont made;
        // At 96 dpi this is trunc(96 × 120 / 720 + 0.5) = 16, which is stored as −16.
        made.SetHeight(-int32_t(std::trunc(kLayoutDpi * 120.0 / 720 + 0.5)));
        made.SetCharSet(1);
        made.SetFaceName(QStringLiteral("宋体"));
        return made;
    }();
    return font;
}

QString TLogFont::FaceName() const {
    // The face occupies bytes 28 to 59 and ends at the first zero, or after 32 bytes when there is
    // none.
    const char* face = Bytes.data() + 28;
    const auto length = std::find(face, face + 32, '\0') - face;
    return cp936::Decode(QByteArray(face, length));
}

void TLogFont::SetFaceName(const QString& face) {
    const QByteArray bytes = cp936::CutBytes(cp936::Encode(face), 31);
    // The face area is zeroed first, so a shorter new name leaves none of the old name's bytes
    // behind it.
    std::fill(Bytes.begin() + 28, Bytes.end(), '\0');
    std::copy(bytes.begin(), bytes.end(), Bytes.begin() + 28);
}

int32_t TLogFont::Int(int at) const {
    return qFromLittleEndian<int32_t>(Bytes.data() + at);
}

void TLogFont::SetInt(int at, int32_t value) {
    qToLittleEndian<int32_t>(value, Bytes.data() + at);
}

} // namespace kx
