/*
 * The base forms' window-free decisions: button enables from rights, default rights for a window
 * naming no program, the button a function key presses on each kind of form, and whether a caption
 * shows its key. Forms look the button up by the object name FunctionKeyButton returns, and use
 * ShowsFunctionKey to choose which buttons Tab reaches.
 */
#include "frame/forms/formbuttons.h"

#include "frame/forms/kxchild.h"

#include <QRegularExpression>
#include <Qt>

#include <array>
#include <utility>

namespace kx {

TRightButtons RightButtonsOf(const TRights& rights) {
    // In field order Add, Edit, Delete, Print, Check; the first three all take rights.Add.
    return {rights.Add, rights.Add, rights.Add, rights.Print, rights.Verify};
}

bool NamesProgram(const QString& groupName, const QString& programName) {
    // Both names are needed; either one empty counts as naming no program.
    return !groupName.isEmpty() && !programName.isEmpty();
}

TRights UnnamedProgramRights() {
    // Every other field keeps its TRights default.
    TRights rights;
    rights.Add = true;
    return rights;
}

QString FunctionKeyButton(TFormKind kind, int key) {
    using Entry = std::pair<int, const char*>;
    static const std::array<Entry, 8> appForm{{{Qt::Key_F5, "button_add"},
                                               {Qt::Key_F6, "button_edit"},
                                               {Qt::Key_F7, "button_delete"},
                                               {Qt::Key_F8, "button_save"},
                                               {Qt::Key_F9, "button_cancel"},
                                               {Qt::Key_F10, "button_find"},
                                               {Qt::Key_F11, "button_print"},
                                               {Qt::Key_F12, "button_close"}}};
    // Some names differ in case from the app form's, as "Button_add" and "Button_Print"; the
    // lookup by object name is case-sensitive, so they must match the buttons exactly.
    static const std::array<Entry, 8> popEditor{{{Qt::Key_F3, "button_Ok"},
                                                 {Qt::Key_F5, "Button_add"},
                                                 {Qt::Key_F6, "button_edit"},
                                                 {Qt::Key_F7, "button_delete"},
                                                 {Qt::Key_F8, "button_save"},
                                                 {Qt::Key_F9, "button_cancel"},
                                                 {Qt::Key_F11, "Button_Print"},
                                                 {Qt::Key_F12, "button_close"}}};
    // The list form also maps F10 to its find button, which the editor form lacks.
    static const std::array<Entry, 9> popList{{{Qt::Key_F3, "button_Ok"},
                                               {Qt::Key_F5, "button_add"},
                                               {Qt::Key_F6, "button_edit"},
                                               {Qt::Key_F7, "button_delete"},
                                               {Qt::Key_F8, "button_save"},
                                               {Qt::Key_F9, "button_cancel"},
                                               {Qt::Key_F10, "button_find"},
                                               {Qt::Key_F11, "Button_Print"},
                                               {Qt::Key_F12, "button_close"}}};
    // A key missing from the table gives an empty name, which the caller treats as a key the form
    // leaves alone.
    const auto find = [key](const auto& table) {
        for (const auto& [entryKey, name] : table)
            if (entryKey == key)
                return QString::fromLatin1(name);
        return QString();
    };
    switch (kind) {
    case TFormKind::AppForm:
        return find(appForm);
    case TFormKind::PopEditor:
        return find(popEditor);
    case TFormKind::PopList:
        return find(popList);
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

bool ShowsFunctionKey(const QString& caption) {
    // The trimmed caption must end in F1 to F12, optionally followed by "]": "增加F5" and "确认[F3]"
    // match, "确认" and "F13" do not.
    static const QRegularExpression key(QStringLiteral("F([1-9]|1[0-2])\\]?$"));
    return key.match(caption.trimmed()).hasMatch();
}

} // namespace kx
