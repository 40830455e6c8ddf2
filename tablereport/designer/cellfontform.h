#pragma once
// The font dialog of the designer: a font and the text colour together.

#include "tablereport/model/logfont.h"

#include <QDialog>
#include <QFont>

#include <cstdint>

class QFontDialog;
class QPushButton;

namespace kx {

class TCellFontForm : public QDialog {
public:
    explicit TCellFontForm(QWidget* parent = nullptr);

    QFontDialog* FontBox;
    QPushButton* ColorButton;
    uint32_t TextColor = 0;

    // Starts with the face and the point size the font is shown at.
    void SetFont(const TLogFont& font);
    // The font as set when the user changed nothing in the dialog.
    TLogFont LogFont() const;

private:
    TLogFont startFont_;
    QFont startShown_;
};

} // namespace kx
