#pragma once
// Input-method names for all input controls of a form at once.

#include <QString>

class QObject;

namespace kx {

// A component that is no input box but hands the form's input method on to
// the window it opens, such as a find dialog; ApplyImeToForm names it too.
class TImeNameTaker {
public:
    virtual ~TImeNameTaker() = default;
    virtual void TakeImeName(const QString& imeName) = 0;
};

// Every edit, combo box, button edit and look-up box the form owns, in
// component order, gets the name.
void SetFormImeName(QObject* form, const QString& imeName);

// As SetFormImeName, except that boxes for numbers, dates, times and
// telephone numbers get no name, and the form's name takers (its find
// dialogs) get it; controls with Tag 100 are left alone.
void ApplyImeToForm(QObject* form, const QString& imeName);

} // namespace kx
