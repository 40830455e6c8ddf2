#pragma once
// The data-aware grid's cell editing: when the cell editor may show and the
// cell change, what the editor starts with (text, mask, length, the cell's
// parameters), the edit style it shows, and the text and lookup key the
// editor leaves pending until they are written back to the record. It keeps
// its own state, reads the grid's and tells the grid through
// TDBGridCellEditingHost.

#include "grid/dbgrid/celledit/dbgridcelleditinghost.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace kx {

struct TColCellParamsX;

// Makes the data-aware grid's cell editor; the editing room sets it when the
// grid library starts. Unset, the grid edits with the plain cell editor.
using TDBGridEditorFactory = std::function<TInplaceEdit*(QWidget* parent)>;
inline TDBGridEditorFactory DBGridEditorFactory;

class TDBGridCellEditing {
public:
    TDBGridCellEditing(const TDBGridState& state, TDBGridCellEditingHost& host)
        : state_(state), host_(host) {}

    // An incremental search is typing: the editor stays down.
    void SetSearchRunning(bool running) { searchRunning_ = running; }

    // A typed character may start editing the current cell.
    bool AcceptsKey(QChar key) const;
    // The editor may show over the current cell.
    bool CanShow() const;
    // The current cell may change; asking puts the record in edit state.
    bool CanModify();
    // The record goes into edit state for the current cell; false when the
    // grid, the column or the link refuses.
    bool BeginEdit();
    bool ColumnEditable(int dataCol) const;
    int MaxLength() const;
    QString Mask(int col) const;
    TEditStyle Style(int col) const;
    // The cell's parameters as the editor starts with them, after the grid's
    // event (with gridEvent) and the column's; the text becomes the pending
    // text.
    void CellParams(int col, TColCellParamsX& params, bool gridEvent);
    // The cell's text as the editor starts with it; it becomes pending.
    QString StartText(int col);

    // The edit text as the grid last received it from the editor.
    const QString& PendingText() const { return pendingText_; }
    void SetPendingText(const QString& text) { pendingText_ = text; }
    // A lookup cell's key: the record's own until the editor chooses one.
    const QVariant& PendingKey() const { return pendingKey_; }
    void StartPendingKey(const QVariant& key);
    void SetPendingKey(const QVariant& key);
    // The pending text (and chosen key) goes into the current record.
    void WriteBack();
    void EditButtonClicked() { host_.FireEditButtonClick(); }

private:
    QString CellText(const TColumnX& column) const;
    void WriteKeyToPick(TColumnX& column);
    void WritePickList(TColumnX& column);

    const TDBGridState& state_;
    TDBGridCellEditingHost& host_;
    QString pendingText_;
    QVariant pendingKey_;
    // The editor chose a lookup key that the write-back stores.
    bool pendingKeySet_ = false;
    bool searchRunning_ = false;
};

} // namespace kx
