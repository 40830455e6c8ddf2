/*
 * Holds the filter row's rules that need no widget: the special entries' texts, the drop-down list
 * built from a column's values, the editor text a chosen entry leaves, and the move a key makes
 * given the editor's caret. The entry codes tie these together.
 */
#include "grid/dbgrid/filterrow/filterrowlist.h"

namespace kx {

namespace {

// Selecting part of the text, say 1 of 3 characters, means the caret counts as being at neither
// edge.
bool WholeOrNothingSelected(const TFilterCaret& caret) {
    return caret.SelLength == 0 || caret.SelLength == caret.TextLength;
}

bool CaretAtEnd(const TFilterCaret& caret) {
    return caret.Position == caret.TextLength && WholeOrNothingSelected(caret);
}

bool CaretAtStart(const TFilterCaret& caret) {
    return caret.Position <= 0 && (caret.SelLength == 0 || caret.SelStart == 0) &&
           WholeOrNothingSelected(caret);
}

} // namespace

QString FilterSpecialEntryText(int code) {
    switch (code) {
    case fseEmpty:
        return QStringLiteral("(Empty)");
    case fseNotEmpty:
        return QStringLiteral("(Not empty)");
    case fseAll:
        return QStringLiteral("(All)");
    case fseClearFilter:
        return QStringLiteral("(Clear filter)");
    case fseSeparator:
        return QStringLiteral("-");
    case fseOrderAscending:
        return QStringLiteral("(Order by ascending)");
    case fseOrderDescending:
        return QStringLiteral("(Order by descending)");
    default:
        return {};
    }
}

// Values become pick texts only when both lists are non-empty. A key found past pickList's end
// shows its raw value: with keyList {"1","2"} and pickList {"One"}, the value "2" shows as "2".
QList<TFilterListItem> BuildFilterList(const QStringList& values, const QStringList& keyList,
                                       const QStringList& pickList, bool sortEntries) {
    QList<TFilterListItem> items;
    const bool picks = !keyList.isEmpty() && !pickList.isEmpty();
    for (const QString& value : values) {
        const int index = picks ? keyList.indexOf(value) : -1;
        items.append({index >= 0 && index < pickList.size() ? pickList[index] : value, fseValue});
    }
    // Each entry goes on top of the ones before.
    const int last = sortEntries ? fseOrderDescending : fseClearFilter;
    // Without sort entries the list opens with (Clear filter), (All), (Not empty), (Empty), then
    // the values. With sort entries, the two order entries and the separator come first.
    for (int code = fseEmpty; code <= last; ++code)
        items.prepend({FilterSpecialEntryText(code), code});
    return items;
}

// Clear filter, the separator and the order entries return false and leave text as it was.
bool FilterEntryText(int code, QString& text) {
    switch (code) {
    case fseEmpty:
        text = QStringLiteral("=Null");
        return true;
    case fseNotEmpty:
        text = QStringLiteral("<>Null");
        return true;
    case fseAll:
        text.clear();
        return true;
    default:
        return false;
    }
}

TFilterKeyAction FilterEditorKeyAction(int key, ui::TShiftState shift, const TFilterCaret& caret,
                                       bool tabs, bool linkActive) {
    // Only Shift, Ctrl and Alt count here, so other shift-state bits never block Up or Down.
    const ui::TShiftState modifiers = shift & (ui::ssShift | ui::ssCtrl | ui::ssAlt);
    const bool ctrl = modifiers & ui::ssCtrl;
    switch (key) {
    case Qt::Key_Tab:
        if (!tabs)
            return fkaPass;
        return (shift & ui::ssShift) ? fkaPrior : fkaNext;
    case Qt::Key_End:
        // Ctrl+End jumps at once. Plain End jumps only when the caret is already at the end, with
        // nothing or all of the text selected.
        return ctrl || CaretAtEnd(caret) ? fkaLast : fkaPass;
    case Qt::Key_Home:
        return ctrl || CaretAtStart(caret) ? fkaFirst : fkaPass;
    case Qt::Key_Left:
        if (ctrl)
            return fkaFirst;
        return CaretAtStart(caret) ? fkaPrior : fkaPass;
    case Qt::Key_Right:
        if (ctrl)
            return fkaLast;
        return CaretAtEnd(caret) ? fkaNext : fkaPass;
    case Qt::Key_Up:
        return modifiers == 0 ? fkaSwallow : fkaPass;
    case Qt::Key_Down:
        // Down leaves the filter row only with no modifier or Ctrl alone, and only while
        // linkActive.
        return (modifiers == 0 || modifiers == ui::ssCtrl) && linkActive ? fkaLeave : fkaPass;
    case Qt::Key_F2:
        return fkaCaretToEnd;
    default:
        return fkaPass;
    }
}

} // namespace kx
