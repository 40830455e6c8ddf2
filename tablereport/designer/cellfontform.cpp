#include "tablereport/designer/cellfontform.h"

#include "tablereport/designer/designerdialogs.h"
#include "tablereport/designer/designerlogic.h"
#include "tablereport/model/reportpainter.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx {
namespace {

// The dialog lists installed families only. A face that is not installed,
// such as "宋体", is drawn in the installed font for simplified Chinese.
QString InstalledFamily(const QString& face) {
    if (QFontDatabase::hasFamily(face))
        return face;
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return chinese.isEmpty() ? QFontInfo(QFont(face)).family() : chinese.first();
}

// The family's own name for the weight and slant, so that the dialog
// selects that style rather than the family's first.
QString StyleOf(const QString& family, bool bold, bool italic) {
    for (const QString& style : QFontDatabase::styles(family))
        if (QFontDatabase::bold(family, style) == bold &&
            QFontDatabase::italic(family, style) == italic)
            return style;
    return {};
}

} // namespace

TCellFontForm::TCellFontForm(QWidget* parent)
    : QDialog(parent), FontBox(new QFontDialog(this)),
      ColorButton(new QPushButton(QStringLiteral("颜色..."), this)) {
    setWindowTitle(QStringLiteral("字体"));
    FontBox->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    FontBox->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FontBox);
    layout->addWidget(ColorButton);
    layout->addWidget(OkCancelButtons(this));
    connect(ColorButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ColorFromColorRef(TextColor), this);
        if (chosen.isValid())
            TextColor = ColorRefFromColor(chosen);
    });
}

void TCellFontForm::SetFont(const TLogFont& font) {
    const bool bold = font.Weight() >= 700;
    QFont shown(InstalledFamily(font.FaceName()));
    shown.setStyleName(StyleOf(shown.family(), bold, font.Italic()));
    shown.setPointSize(std::max(1, PointSizeFromHeight(font.Height(), kLayoutDpi)));
    shown.setBold(bold);
    shown.setItalic(font.Italic());
    shown.setUnderline(font.Underline());
    shown.setStrikeOut(font.StrikeOut());
    FontBox->setCurrentFont(shown);
    startFont_ = font;
    startShown_ = FontBox->currentFont();
}

TLogFont TCellFontForm::LogFont() const {
    const QFont chosen = FontBox->currentFont();
    if (chosen == startShown_)
        return startFont_;
    // The cell keeps its own face name unless another family was chosen.
    const QString face =
        chosen.family() == startShown_.family() ? startFont_.FaceName() : chosen.family();
    // A family with one face only (the installed Chinese font) shows a bold
    // or slanted cell in its plain style: the cell keeps its weight and
    // slant unless the user picked another style.
    const bool styleKept =
        chosen.bold() == startShown_.bold() && chosen.italic() == startShown_.italic();
    TLogFont font = FontBarFont(face, QString::number(chosen.pointSize()), chosen.bold(),
                                chosen.italic(), chosen.underline());
    if (styleKept) {
        font.SetWeight(startFont_.Weight());
        font.SetItalic(startFont_.Italic());
    }
    // The size the dialog starts with is the cell's rounded down: left as
    // it is, it keeps the cell's own height.
    if (chosen.pointSize() == startShown_.pointSize())
        font.SetHeight(startFont_.Height());
    font.SetStrikeOut(chosen.strikeOut());
    return font;
}

} // namespace kx
