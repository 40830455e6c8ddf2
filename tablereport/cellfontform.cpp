/*
 * Wraps an embedded font dialog and a colour button in one modal dialog for a cell's font. SetFont
 * shows a TLogFont in the embedded dialog and remembers both that font and what the dialog then
 * displays. LogFont compares the dialog's current font with the displayed one and returns the
 * original unchanged when nothing was touched. The colour button writes TextColor directly.
 */
#include "tablereport/cellfontform.h"

#include "tablereport/designerdialogs.h"
#include "tablereport/designerlogic.h"
#include "tablereport/reportpainter.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {

TCellFontForm::TCellFontForm(QWidget* parent)
    : QDialog(parent), FontBox(new QFontDialog(this)),
      ColorButton(new QPushButton(QStringLiteral("颜色..."), this)) {
    setWindowTitle(QStringLiteral("字体"));
    // NoButtons and Qt::Widget turn the font dialog into a child panel, so only this dialog's own
    // OK and Cancel close it.
    FontBox->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    FontBox->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FontBox);
    layout->addWidget(ColorButton);
    layout->addWidget(OkCancelButtons(this));
    connect(ColorButton, &QPushButton::clicked, this, [this] {
        // A cancelled colour dialog returns an invalid colour, which leaves TextColor as it was.
        const QColor chosen = QColorDialog::getColor(ColorFromColorRef(TextColor), this);
        if (chosen.isValid())
            TextColor = ColorRefFromColor(chosen);
    });
}

void TCellFontForm::SetFont(const TLogFont& font) {
    // A face such as "宋体" is drawn with an installed font of another
    // name; the dialog lists only installed families, so it shows that one.
    QFont shown(QFontInfo(QFont(font.FaceName())).family());
    // A height that rounds to zero points is shown as 1 point, because setPointSize needs a
    // positive size.
    shown.setPointSize(std::max(1, PointSizeFromHeight(font.Height(), kLayoutDpi)));
    // Weights of 700 and above show as bold.
    shown.setBold(font.Weight() >= 700);
    shown.setItalic(font.Italic());
    shown.setUnderline(font.Underline());
    shown.setStrikeOut(font.StrikeOut());
    FontBox->setCurrentFont(shown);
    startFont_ = font;
    // The font is read back from the dialog instead of using the one set, since the dialog may
    // adjust what it displays; LogFont detects changes by comparing against this copy.
    startShown_ = FontBox->currentFont();
}

TLogFont TCellFontForm::LogFont() const {
    const QFont chosen = FontBox->currentFont();
    if (chosen == startShown_)
        return startFont_;
    // The cell keeps its own face name unless another family was chosen.
    const QString face =
        chosen.family() == startShown_.family() ? startFont_.FaceName() : chosen.family();
    TLogFont font = FontBarFont(face, QString::number(chosen.pointSize()), chosen.bold(),
                                chosen.italic(), chosen.underline());
    font.SetStrikeOut(chosen.strikeOut());
    return font;
}

} // namespace kx
