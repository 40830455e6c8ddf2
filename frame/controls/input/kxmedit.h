#pragma once
// The program's masked edit: the mask syntax of ui::TCustomMaskEdit, a focus
// colour that is always on, and the input method the user last used.
// No window places this edit; it is kept as part of the frame's defined controls.

#include "frame/controls/input/kxinput.h"
#include "platform/ui/maskedit.h"

namespace kx {

// Not a TInputControl: the data source, the query and the input-method
// helpers leave the masked edit as the window set it up.
class TKXMEdit : public TKXInput<ui::TCustomMaskEdit> {
    Q_OBJECT
public:
    explicit TKXMEdit(QWidget* parent = nullptr);

    std::function<void(QObject* sender, bool& value)> OnSelect;
};

} // namespace kx
