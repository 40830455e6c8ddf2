/*
 * Keeps a list grid's user column widths, and with saveColumnOrder_ their order, in a layout table
 * keyed by user, form, grid and field. It lays out columns from the window's field rules and those
 * saved rows. ApplyLayout applies rules, saved widths, then labels and hiding, then fits footers;
 * later user resizes and moves update entries_ in memory. SaveLayout writes only changed entries
 * and is reached through SaveWindowGridLayouts. LayoutReset stops saving once defaults are
 * restored.
 */
#include "frame/controls/grids/kxndbgrid.h"

#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/textfunctions.h"
#include "frame/controls/grids/fieldcelltext.h"
#include "grid/data/dbsumlist.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/finally.h"
#include "platform/sys/rounding.h"
#include "platform/ui/application.h"
#include "platform/ui/programfont.h"

#include <cmath>
#include <memory>

namespace kx {
namespace {

// Footer values that ask for a running total or a record count; any other non-empty footer value
// is shown as static text.
const QString kSumFooter = QStringLiteral("@Sum");
const QString kCountFooter = QStringLiteral("@Count");
// Put in the Loaded fields of an entry added by tracking, so no read row matches it by name and
// SaveLayout writes it.
const QString kAddedMark = QStringLiteral("1");
// The grid's three keys, bound as parameters by LayoutStatement; kFieldKey narrows them to one
// field.
const QString kGridKeys = QStringLiteral(
    " WHERE  USE_ID = :USE_ID AND FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME");
const QString kFieldKey = QStringLiteral(" AND FIELD_NAME = :FIELD_NAME");

// A stored number as the layout works with it: text that is not a number
// reads as 0.
int StoredNumber(const QString& text) {
    // lround rounds halves away from zero, so "12.5" is stored as 13.
    return static_cast<int>(std::lround(NumberTextToFloat(text)));
}

int CharacterUnits(double pixels) {
    // Pixels to characters at 0.16 per pixel, rounded by RoundHalfEven. For example, 80 pixels is
    // 12.8, which becomes 13.
    return static_cast<int>(sys::RoundHalfEven(pixels * 0.16));
}

// A width change of at most one character on a column wider than ten
// characters is not worth a statement; narrow columns always count.
bool WidthUnchanged(const QString& before, const QString& now) {
    const int current = CharacterUnits(NumberTextToFloat(now));
    // For example, 80 to 86 pixels is 13 to 14 characters, which counts as unchanged. 50 to 56
    // pixels is 8 to 9 characters, which counts as a change, since 9 is not above 10.
    return std::abs(CharacterUnits(NumberTextToFloat(before)) - current) <= 1 && current > 10;
}

bool TotalsFooter(const TFieldsData& rule) {
    return rule.FooterValue == kSumFooter || rule.FooterValue == kCountFooter;
}

void SetParam(db::TQuery& query, const QString& name, const QVariant& value) {
    // A name the statement text does not contain is skipped, so every statement can be given all
    // the key parameters.
    if (db::TParam* param = query.Params().FindParam(name))
        param->SetValue(value);
}

} // namespace

// entries_ starts as an empty list, so tracking works before any layout is read.
TKXNDBGrid::TKXNDBGrid(QWidget* owner) : TDBGridX(owner), entries_(std::in_place) {
    // Rows go only through the window's delete command, with its locks,
    // rights and confirmation.
    SetAllowedOperations(AllowedOperations() & ~alopDeleteX);
    // The library's own find window speaks another language and searches
    // only the rows at hand; the windows find through their find dialogs.
    SetOptionsX(OptionsX() & ~dghDialogFind);
}

// ---- Statements on the layout table ---------------------------------------

namespace {

// A statement on the grid's layout table with the grid's keys, and the field
// name when the text asks for it, bound as values.
std::unique_ptr<db::TQuery> LayoutStatement(const TKXNDBGrid& grid, const QString& sql,
                                            const QString& fieldName = {}) {
    auto query = std::make_unique<db::TQuery>();
    query->SetDatabaseName(grid.DataBaseName);
    query->SQL().SetText(sql);
    SetParam(*query, QStringLiteral("USE_ID"), grid.UserID);
    SetParam(*query, QStringLiteral("FORM_NAME"), grid.FormName);
    SetParam(*query, QStringLiteral("DBGRID_NAME"), grid.objectName());
    // FIELD_NAME is bound even when empty; it is ignored when the text has no such parameter.
    SetParam(*query, QStringLiteral("FIELD_NAME"), fieldName);
    return query;
}

} // namespace

bool TKXNDBGrid::ExecLayoutStatement(const QString& sql, const QString& fieldName) {
    try {
        // Any std::exception from the statement becomes false, leaving the message to the caller.
        LayoutStatement(*this, sql, fieldName)->ExecSQL();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TKXNDBGrid::ReadLayoutRows(bool byOrder) {
    // Reading starts a fresh list and discards the entries tracked so far.
    entries_.emplace();
    const QString columns = saveColumnOrder_ ? QStringLiteral("FIELD_WIDTH,FIELD_NAME,FIELD_ORDER")
                                             : QStringLiteral("FIELD_WIDTH,FIELD_NAME");
    const QString order =
        byOrder ? QStringLiteral(" ORDER BY FIELD_ORDER") : QStringLiteral(" ORDER BY FIELD_NAME");
    const std::unique_ptr<db::TQuery> query =
        LayoutStatement(*this, "SELECT " + columns + " FROM " + layoutTable_ + kGridKeys + order);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString name = query->FieldByName(QStringLiteral("FIELD_NAME"))->AsString();
        // Rows without a field name are skipped; they match no column.
        if (name.isEmpty())
            continue;
        TLayoutEntry entry;
        entry.Name = entry.LoadedName = name;
        entry.Width = entry.LoadedWidth =
            query->FieldByName(QStringLiteral("FIELD_WIDTH"))->AsString();
        if (saveColumnOrder_) {
            // The stored order passes through StoredNumber, so an order that is not a number later
            // compares as "0".
            entry.Order = entry.LoadedOrder = QString::number(
                StoredNumber(query->FieldByName(QStringLiteral("FIELD_ORDER"))->AsString()));
        }
        entries_->push_back(entry);
    }
    // layoutRead_ is set even when no row came back, so an empty table is not read again.
    layoutRead_ = true;
}

void TKXNDBGrid::LoadLayout() {
    // Nothing is read for a grid without a form name, or for one that already holds entries.
    if (FormName.isEmpty() || HoldsLayout())
        return;
    ReadLayoutRows(false);
}

bool TKXNDBGrid::HoldsLayout() const {
    // True after a read, or once tracking has added entries; ApplySavedWidths reads only when this
    // is false.
    return layoutRead_ || (entries_ && !entries_->empty());
}

void TKXNDBGrid::DropEntries() {
    entries_.reset();
    layoutRead_ = false;
}

QList<TGridLayoutRow> TKXNDBGrid::LayoutRows() const {
    QList<TGridLayoutRow> rows;
    if (entries_) {
        for (const TLayoutEntry& entry : *entries_)
            rows.append({entry.Name, entry.Width, entry.Order});
    }
    return rows;
}

int TKXNDBGrid::DisplayWidthForPixels(int pixels) const {
    return DisplayWidthForColumnWidth(CharacterWidth(font()), pixels);
}

double TKXNDBGrid::CharacterWidth(const QFont& font) const {
    return ui::LayoutCharacterWidth(font);
}

TKXNDBGrid::TLayoutEntry* TKXNDBGrid::FindEntry(const QString& name) {
    if (!entries_)
        return nullptr;
    // The first entry with that name; a later one with the same name is never found.
    const auto it = std::ranges::find(*entries_, name, &TLayoutEntry::Name);
    return it == entries_->end() ? nullptr : &*it;
}

void TKXNDBGrid::DeleteFieldLayout(const QString& fieldName) {
    if (FormName.isEmpty())
        return;
    if (!ExecLayoutStatement("DELETE FROM " + layoutTable_ + kGridKeys + kFieldKey, fieldName))
        ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("隐藏字段删除过程发生错误")));
}

void TKXNDBGrid::RestoreDefaultLayout() {
    // Asks first; declining leaves both the table and the grid as they are.
    if (FormName.isEmpty() || !ShowConfirmMessage(QStringLiteral("是否恢复默认显示设置")))
        return;
    if (ExecLayoutStatement("DELETE FROM " + layoutTable_ + kGridKeys, {})) {
        ShowPromptMessage(QStringLiteral("请关闭窗口后再重新打开"));
        // LayoutReset stops SaveLayout from writing the current widths back over the cleared rows.
        LayoutReset = true;
    } else {
        ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("恢复默认显示设置过程发生错误")));
    }
}

void TKXNDBGrid::DeleteAllLayouts() {
    if (FormName.isEmpty())
        return;
    // Without USE_ID, this clears every user's rows for the grid. LaidOut is cleared, so the next
    // ApplyLayout lays out afresh.
    if (ExecLayoutStatement("DELETE FROM " + layoutTable_ +
                                " WHERE FORM_NAME = :FORM_NAME AND DBGRID_NAME = :DBGRID_NAME",
                            {})) {
        LayoutReset = true;
        LaidOut = false;
    } else {
        ShowPromptMessage(WithDataFolderWriteFault(QStringLiteral("恢复默认显示设置过程发生错误")));
    }
    // The in-memory entries go either way, so a later read starts from the table.
    DropEntries();
}

// ---- Saving ------------------------------------------------------------------

void TKXNDBGrid::SaveEntry(const TLayoutEntry& entry) {
    const QString where = kGridKeys + kFieldKey;
    const QString columns = saveColumnOrder_ ? QStringLiteral("FIELD_WIDTH,FIELD_ORDER")
                                             : QStringLiteral("FIELD_WIDTH");
    const std::unique_ptr<db::TQuery> stored =
        LayoutStatement(*this, "SELECT " + columns + " FROM " + layoutTable_ + where, entry.Name);
    stored->Open();
    QString sql;
    if (!stored->IsEmpty()) {
        // Fields()[0] and [1] follow the SELECT's column order: the width, then the order when it
        // is saved.
        const bool sameWidth = stored->Fields()[0]->AsString() == entry.Width;
        const bool sameOrder = !saveColumnOrder_ || stored->Fields()[1]->AsString() == entry.Order;
        // Only a row that differs is updated; a missing row is inserted.
        if (sameWidth && sameOrder)
            return;
        sql = saveColumnOrder_
                  ? "UPDATE " + layoutTable_ +
                        " SET FIELD_WIDTH = :FIELD_WIDTH,FIELD_ORDER = :FIELD_ORDER" + where
                  : "UPDATE " + layoutTable_ + " SET FIELD_WIDTH = :FIELD_WIDTH" + where;
    } else {
        sql = saveColumnOrder_
                  ? "INSERT INTO " + layoutTable_ +
                        "(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,FIELD_ORDER) VALUES"
                        "(:USE_ID,:FORM_NAME,:DBGRID_NAME,:FIELD_NAME,:FIELD_WIDTH,:FIELD_ORDER)"
                  : "INSERT INTO " + layoutTable_ +
                        "(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH) VALUES"
                        "(:USE_ID,:FORM_NAME,:DBGRID_NAME,:FIELD_NAME,:FIELD_WIDTH)";
    }
    const std::unique_ptr<db::TQuery> write = LayoutStatement(*this, sql, entry.Name);
    // Widths and orders are written as whole numbers through StoredNumber; FIELD_ORDER is skipped
    // when the statement lacks it.
    SetParam(*write, QStringLiteral("FIELD_WIDTH"), StoredNumber(entry.Width));
    SetParam(*write, QStringLiteral("FIELD_ORDER"), StoredNumber(entry.Order));
    // A row that cannot be written keeps its old width; the others still go.
    try {
        write->ExecSQL();
    } catch (const std::exception&) {
    }
}

void TKXNDBGrid::SaveLayout() {
    if (FormName.isEmpty() || LayoutReset || !entries_)
        return;
    // The entries are moved out and dropped first, so the grid holds none even if a save fails.
    const std::vector<TLayoutEntry> entries = std::move(*entries_);
    DropEntries();
    // Fewer than two entries save nothing.
    if (entries.size() < 2)
        return;
    bool reported = false;
    for (const TLayoutEntry& entry : entries) {
        if (entry.Name.isEmpty())
            continue;
        // An entry is matched to the read row of the same name; for a read entry, that row is
        // itself. A width within one character above ten, with an unchanged order, skips the
        // write.
        const auto loaded = std::ranges::find(entries, entry.Name, &TLayoutEntry::LoadedName);
        if (loaded != entries.end() && WidthUnchanged(loaded->LoadedWidth, entry.Width) &&
            (!saveColumnOrder_ || entry.Order == loaded->LoadedOrder))
            continue;
        try {
            SaveEntry(entry);
        } catch (...) {
            // The window is going: tell the user once and save what can be.
            if (!reported)
                ui::HandleCurrentException();
            reported = true;
        }
    }
}

void SaveFormGridLayouts(TKXNDBGrid* grid) {
    if (grid)
        grid->SaveLayout();
}

void SaveWindowGridLayouts(QObject* window) {
    // Data sets are closed and grids saved in child order; a close that fails is reported and does
    // not stop the walk.
    for (QObject* child : window->findChildren<QObject*>()) {
        if (auto* dataSet = qobject_cast<db::TDataSet*>(child)) {
            try {
                dataSet->Close();
            } catch (...) {
                ui::HandleCurrentException();
            }
        } else if (auto* grid = dynamic_cast<TKXNDBGrid*>(child)) {
            SaveFormGridLayouts(grid);
        }
    }
}

// ---- Laying out --------------------------------------------------------------

void TKXNDBGrid::ApplyLayout() {
    if (LaidOut) {
        // A call after a layout only clears LaidOut, so the columns are laid out on alternate
        // calls.
        LaidOut = false;
        return;
    }
    // setColWidthChange_ stays false while the columns are laid out, so ColWidthsChanged does not
    // record the grid's own sizing as the user's. It comes back even if laying out throws.
    setColWidthChange_ = false;
    // Ending the layout repaints and refits the columns, which may fail: it
    // runs in the open, never in a destructor.
    sys::RunThenFinish(
        [this] {
            BeginLayout();
            sys::RunThenFinish([this] { LayOutColumns(); }, [this] { EndLayout(); });
        },
        [this] {
            LaidOut = true;
            setColWidthChange_ = true;
        });
}

void TKXNDBGrid::LayOutColumns() {
    const auto enoughColumns = [this] { return Columns()->Count() > 1; };
    const bool hasRules = !FieldsData().IsEmpty();
    // The count is checked again between steps; a grid of one column or none is left as it is.
    if (!enoughColumns())
        return;
    if (hasRules)
        ApplyRules();
    if (!enoughColumns())
        return;
    // Saved widths need a form name, which keys the layout table.
    if (!FormName.isEmpty())
        ApplySavedWidths();
    if (!enoughColumns())
        return;
    if (hasRules)
        ApplyRuleLabelsAndHiding();
    // The stored widths are the user's: a total wider than its column still
    // shows whole.
    FitColumnsToFooters();
}

void TKXNDBGrid::ApplyRules() {
    // Each footer's sum would scan every record again: the rules change
    // them all, and one scan follows.
    TDBSumCollection& sums = SumList()->SumCollection();
    sums.BeginUpdate();
    sys::RunThenFinish(
        [this] {
            for (const TFieldsData& rule : FieldsData())
                ApplyRule(rule);
        },
        [&sums] { sums.EndUpdate(); });
}

void TKXNDBGrid::ApplyRule(const TFieldsData& rule) {
    TColumnX* column = nullptr;
    // The first column with that field takes the rule.
    for (int i = 0; i < Columns()->Count() && !column; ++i) {
        TColumnX* candidate = Columns()->GetColumn(i);
        if (candidate->Field() && candidate->Field()->FieldName() == rule.FieldName)
            column = candidate;
    }
    if (!column)
        return;
    column->Field()->SetDisplayLabel(rule.DisplayLabel);
    // Width -1 hides the column at width 0 and -2 hides it; otherwise the rule's Visible decides.
    if (rule.DisplayWidth == -1) {
        column->SetWidth(0);
        column->SetVisible(false);
    } else {
        column->SetVisible(rule.DisplayWidth != -2 && rule.Visible);
    }
    TColumnFooterX* footer = column->Footer();
    if (rule.FooterValue == kSumFooter) {
        // A sum adds FooterField when one is given, else the column's own field.
        footer->SetFieldName(rule.FooterField.isEmpty() ? column->Field()->FieldName()
                                                        : rule.FooterField);
        footer->SetValueType(fvtSum);
        footer->SetAlignment(db::taRightJustify);
    } else if (rule.FooterValue == kCountFooter) {
        footer->SetValueType(fvtCount);
        footer->SetDisplayFormat(rule.FooterFormat);
        footer->SetAlignment(db::taRightJustify);
    } else if (!rule.FooterValue.isEmpty()) {
        // Static text aligns right for type code N and left otherwise.
        footer->SetAlignment(rule.TypeCode == u"N" ? db::taRightJustify : db::taLeftJustify);
        footer->SetValueType(fvtStaticText);
        footer->SetValue(rule.FooterValue);
    }
}

void TKXNDBGrid::ApplySavedWidths() {
    if (!HoldsLayout())
        ReadLayoutRows(saveColumnOrder_);
    for (const TFieldsData& rule : FieldsData()) {
        // Only visible rules take a saved width.
        if (!rule.Visible)
            continue;
        TColumnX* column = nullptr;
        for (int i = 0; i < Columns()->Count() && !column; ++i) {
            if (Columns()->GetColumn(i)->FieldName() == rule.FieldName)
                column = Columns()->GetColumn(i);
        }
        const TLayoutEntry* entry = FindEntry(rule.FieldName);
        if (!column || !entry)
            continue;
        // A stored width of 10 pixels or less counts as hidden. A stored 8, for example, leaves
        // the column at width 0, visible only when its footer is a sum or a count.
        if (StoredNumber(entry->Width) > 10) {
            // The stored pixels, not the characters the query made of them:
            // characters of this font are wider than the rate the query
            // assumes, and the column would grow at every opening.
            // A column already as wide is left alone: writing the width
            // again would round it through the field's characters.
            if (column->Width() != StoredNumber(entry->Width))
                column->SetWidth(StoredNumber(entry->Width));
            column->SetVisible(true);
        } else {
            // A total keeps its column, at no width, so that it still adds up.
            column->SetWidth(0);
            column->SetVisible(TotalsFooter(rule));
        }
    }
}

void TKXNDBGrid::ApplyRuleLabelsAndHiding() {
    for (const TFieldsData& rule : FieldsData()) {
        for (int i = 0; i < Columns()->Count(); ++i) {
            TColumnX* column = Columns()->GetColumn(i);
            if (!column->Field() || column->Field()->FieldName() != rule.FieldName)
                continue;
            column->Field()->SetDisplayLabel(rule.DisplayLabel);
            // Labels and the -1 and -2 hiding run again after the saved widths, so a rule's hiding
            // wins over a saved width that showed the column.
            if (rule.DisplayWidth == -1)
                column->SetWidth(0);
            if (rule.DisplayWidth == -1 || rule.DisplayWidth == -2)
                column->SetVisible(false);
        }
    }
}

// ---- Tracking the user's changes --------------------------------------------

void TKXNDBGrid::TrackColumns(bool widths) {
    for (int i = 0; i < Columns()->Count(); ++i) {
        const TColumnX* column = Columns()->GetColumn(i);
        const QString width = QString::number(column->Width());
        const QString order = saveColumnOrder_ ? QString::number(column->Index()) : QString();
        // An entry takes only the kind of change being tracked. A move rewrites its order; a
        // resize rewrites its width unless WidthUnchanged holds.
        if (TLayoutEntry* entry = FindEntry(column->FieldName())) {
            if (!widths)
                entry->Order = order;
            else if (!WidthUnchanged(entry->Width, width))
                entry->Width = width;
            continue;
        }
        // A column without an entry is added with the marks as its read values, so SaveLayout
        // writes it.
        entries_->push_back({column->FieldName(), width, order, kAddedMark, kAddedMark,
                             saveColumnOrder_ ? kAddedMark : QString()});
    }
}

void TKXNDBGrid::ColWidthsChanged() {
    TDBGridX::ColWidthsChanged();
    const db::TDataSet* dataSet = DataLink()->DataSet();
    // Only the user's resizes are tracked: none before entries exist, none on a closed data set,
    // none during ApplyLayout, and none while FittingFooters() holds.
    if (entries_ && dataSet && dataSet->Active() && setColWidthChange_ && !FittingFooters())
        TrackColumns(true);
}

void TKXNDBGrid::ColumnMoved(int fromIndex, int toIndex) {
    TDBGridX::ColumnMoved(fromIndex, toIndex);
    if (saveColumnOrder_ && entries_)
        TrackColumns(false);
}

// ---- Focus, mouse and cells --------------------------------------------------

void TKXNDBGrid::DoEnter() {
    if (FocusColorChange) {
        // SavedColor is taken at each entry, so a colour the window changed between focuses is the
        // one restored.
        SavedColor = Color();
        SetColor(ColorOnFocus);
    }
    TDBGridX::DoEnter();
}

void TKXNDBGrid::DoExit() {
    if (FocusColorChange)
        SetColor(SavedColor);
    TDBGridX::DoExit();
}

void TKXNDBGrid::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    TDBGridX::MouseDown(button, shift, x, y);
    // A right click, after the base handling, offers to restore the default layout.
    if (button == ui::TMouseButton::mbRight)
        RestoreDefaultLayout();
}

void TKXNDBGrid::ApplyCellAttr(db::TField* field, ui::TCanvas& canvas, TGridDrawState state) {
    if (OnApplyCellAttr)
        OnApplyCellAttr(this, field, canvas, state);
}

void TKXNDBGrid::DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) {
    // Every data cell with a field and an active link is drawn over here, unlike the plain grid,
    // which leaves memo and picture cells out.
    if (field && DataLink()->Active()) {
        ApplyCellAttr(field, Canvas(), state);
        // Digit cells cover the text, in the colours the window gave.
        if (!TDBGridX::DataCellDrawnOver(field))
            WriteFieldCellText(Canvas(), rect, *field);
    }
    TDBGridX::DrawDataCell(rect, field, state);
}

bool TKXNDBGrid::DataCellDrawnOver(const db::TField* field) const {
    return (field && DataLink()->Active()) || TDBGridX::DataCellDrawnOver(field);
}

} // namespace kx
