#pragma once
// What the base forms decide without a window: which buttons the user's
// rights enable, which button a function key presses and which caption
// shows that key.

#include <QString>

namespace kx {

struct TRights;

// Add, edit and delete all follow the add right; print the print right;
// the check button the verify right.
struct TRightButtons {
    bool Add = false;
    bool Edit = false;
    bool Delete = false;
    bool Print = false;
    bool Check = false;
};

TRightButtons RightButtonsOf(const TRights& rights);

// A window that names no program group and program is everybody's to add,
// edit and delete in; its other rights stay off.
bool NamesProgram(const QString& groupName, const QString& programName);
TRights UnnamedProgramRights();

enum class TFormKind { AppForm, PopEditor, PopList };

// The object name of the button a key presses on that kind of form; empty
// for a key the form leaves alone (no key presses the check button).
QString FunctionKeyButton(TFormKind kind, int key);

// Whether a button's caption ends in the function key that presses it, as
// "增加F5" and "确认[F3]" do; a button without one is reached by Tab.
bool ShowsFunctionKey(const QString& caption);

} // namespace kx
