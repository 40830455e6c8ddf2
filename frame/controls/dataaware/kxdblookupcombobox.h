#pragma once
// The program's data-aware look-up combo box: the field holds a key, the
// box shows the list field of the list data set's record with that key and
// offers every record to choose from. Choosing writes the key at once when
// the data set edits. Focus colour and input method as the other boxes.
// No window places this box; it is kept as part of the frame's defined controls.

#include "frame/controls/dataaware/kxlookupcontrol.h"

#include <QComboBox>

namespace kx {

class TKXDBLookupComboBox : public TKXLookupControl<QComboBox> {
    Q_OBJECT
public:
    explicit TKXDBLookupComboBox(QWidget* parent = nullptr);

    using TKXInput::SetFocusColorChange;

    bool ShowsField(const db::TDataSet* dataSet, const QString& fieldName) const override {
        return link_.Shows(dataSet, fieldName);
    }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace kx
