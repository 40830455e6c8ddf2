/*
 * Chooses the dialog font from the language setting; BIG5 gets a larger size.
 */
#include "frame/dialogs/pickers/dialogfont.h"

namespace kx {

QFont LanguageFont(TLanguage language) {
    return language == BIG5 ? QFont(QStringLiteral("新細明體"), 11)
                            : QFont(QStringLiteral("宋体"), 9);
}

} // namespace kx
