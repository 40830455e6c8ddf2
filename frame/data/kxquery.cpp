/*
 * Implements the framework query's record rules. The first OpenQuery saves the window's six event
 * handlers and installs the query's own, which run the query's checks first and then call the
 * saved ones. The query refuses to add, edit or delete a row when its own STATUS or its master
 * row's STATUS is locked. It lays out the fields from the window's field rules and the user's
 * stored grid layout around Open. Append, edit, cancel and delete are wrapped so that the bound
 * grids are disabled and the colouring is paused while a row is worked on, and so that the footers
 * and the per-record flags (InternalEdit, CacheOnly, lastAsked_) are reset afterwards.
 */
#include "frame/data/kxquery.h"

#include "core/filefunctions.h"
#include "core/inputcontrol.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "core/textfunctions.h"
#include "frame/controls/windowcontrols.h"
#include "frame/data/centguard.h"
#include "grid/data/dbsumlist.h"
#include "grid/dbgrid/gridlayouthooks.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/exception.h"
#include "platform/sys/finally.h"
#include "platform/sys/rounding.h"
#include "platform/ui/tag.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

// StatusOf always reads this name; StatusField only changes which field SetVerifyStatus writes.
const QString kStatus = QStringLiteral("STATUS");
// A field rule whose FooterValue is one of these marks keeps its column visible, at zero width,
// when the stored layout hides it, so its total stays shown.
const QString kSumFooterMark = QStringLiteral("@Sum");
const QString kCountFooterMark = QStringLiteral("@Count");

// Never returns, because the abort unwinds the caller. The switch cases that end in a Refuse
// therefore need no break.
[[noreturn]] void Refuse(const QString& text) {
    ShowPromptMessage(text);
    Abort();
}

// The trimmed STATUS of a data set's current row; empty without the field.
QString StatusOf(const db::TDataSet* dataSet) {
    // FindField gives null when the data set has no such field.
    const db::TField* field = dataSet->FindField(kStatus);
    return field ? field->AsString().trimmed() : QString();
}

} // namespace

// A second query is made for live, cached-update access, written back through liveUpdate_. Both
// are QObject children of this query and are deleted with it. Parameter checking is off so that
// its SQL text can be set freely.
TKXQuery::TKXQuery(QObject* owner)
    : db::TQuery(owner), liveQuery_(new db::TQuery(this)), liveUpdate_(new db::TUpdateSQL(this)) {
    liveQuery_->SetRequestLive(true);
    liveQuery_->SetCachedUpdates(true);
    liveQuery_->SetParamCheck(false);
    liveQuery_->SetUpdateObject(liveUpdate_);
}

TKXQuery::~TKXQuery() {
    // The window's close handlers may belong to a window already going.
    // Closing still tells the data sources, the grids and their totals; a
    // refusal of theirs is told to the user later, never out of here.
    BeforeClose = nullptr;
    AfterClose = nullptr;
    sys::RunTellingLater([this] {
        liveQuery_->Close();
        Close();
    });
}

void TKXQuery::SetTableName(const QString& tableName) {
    // An unchanged name leaves the SQL alone, so a select text set by hand survives setting the
    // same name again. For example "ORDERS" gives "SELECT  *  FROM  ORDERS".
    if (tableName == tableName_)
        return;
    tableName_ = tableName;
    SQL().SetText(QStringLiteral("SELECT  *  FROM  ") + tableName);
}

void TKXQuery::SetStatusEditValue(const QString& status) {
    // The optional tells "no list at all" (no lock) apart from a list; the first call creates it,
    // and each later call appends one value.
    if (!editableStatuses_)
        editableStatuses_.emplace();
    editableStatuses_->append(status);
}

void TKXQuery::SetStatusEditEndValue(const QString& status) {
    if (!endStatuses_)
        endStatuses_.emplace();
    endStatuses_->append(status);
}

void TKXQuery::SetKXDS(TKXDataSource* dataSource) {
    dataSource_ = dataSource;
}

void TKXQuery::SetDBGride(TKXDBGridHooks* grid) {
    // Kept as a QPointer, so the checks of the form `dbGrid_ && dbGridWidget_` see a grid whose
    // widget has been destroyed as absent.
    dbGrid_ = grid;
    dbGridWidget_ = grid ? grid->GridWidget() : nullptr;
}

void TKXQuery::SetDBNGride(TKXNDBGridHooks* grid) {
    dbnGrid_ = grid;
    dbnGridWidget_ = grid ? grid->GridWidget() : nullptr;
}

bool TKXQuery::HasField(const QString& name) const {
    // FindField's match is checked again against the exact name, so a field it finds under another
    // spelling of the name does not count.
    const db::TField* field = FindField(name);
    return field && field->FieldName() == name;
}

QWidget* TKXQuery::OwnerWindow() const {
    // Null when the parent is not a widget; the focus and colouring helpers then do nothing.
    return qobject_cast<QWidget*>(parent());
}

// ---- Handler chain ----------------------------------------------------------

void TKXQuery::InstallHandlers() {
    // Runs once only. It saves whatever handlers the window has set at the first OpenQuery, and
    // the query's handlers then call those saved copies.
    if (handlersInstalled_)
        return;
    handlersInstalled_ = true;
    windowBeforeInsert_ = BeforeInsert;
    windowBeforeEdit_ = BeforeEdit;
    windowAfterOpen_ = AfterOpen;
    windowAfterScroll_ = AfterScroll;
    windowBeforePost_ = BeforePost;
    windowUpdateError_ = OnUpdateError;
    BeforeInsert = [this](db::TDataSet* dataSet) { QueryBeforeInsert(dataSet); };
    BeforeEdit = [this](db::TDataSet* dataSet) { QueryBeforeEdit(dataSet); };
    AfterOpen = [this](db::TDataSet* dataSet) { QueryAfterOpen(dataSet); };
    AfterScroll = [this](db::TDataSet* dataSet) { QueryAfterScroll(dataSet); };
    BeforePost = [this](db::TDataSet* dataSet) { QueryBeforePost(dataSet); };
    OnUpdateError = [this](db::TDataSet* dataSet, db::EDatabaseError& error, db::TUpdateKind kind,
                           db::TUpdateAction& action) {
        QueryUpdateError(dataSet, error, kind, action);
    };
}

TKXQuery::TStatusLock TKXQuery::StatusLockOf(const QString& status) const {
    // The order decides the result. With editable {"A"} and end {"C"}: "" is Free, "C" is Ended
    // (the end list is checked first, even if "C" is also editable), "B" is NotEditable and "A" is
    // Free.
    if (status.isEmpty())
        return TStatusLock::Free;
    if (endStatuses_ && endStatuses_->contains(status))
        return TStatusLock::Ended;
    if (editableStatuses_ && !editableStatuses_->contains(status))
        return TStatusLock::NotEditable;
    return TStatusLock::Free;
}

QString TKXQuery::TrimmedStatus() const {
    return StatusOf(this);
}

// Refuses when the master row's STATUS locks this data set: with the end
// text when an end-of-editing value holds it, else with the other text.
void TKXQuery::CheckMasterLock(const QString& endText, const QString& notEditableText) const {
    // The master's own lists and its ActiveStatus flag decide whether a lock applies, not this
    // query's.
    if (!master_ || !master_->ActiveStatus)
        return;
    switch (master_->StatusLockOf(master_->TrimmedStatus())) {
    case TStatusLock::Free:
        return;
    case TStatusLock::Ended:
        Refuse(endText);
    case TStatusLock::NotEditable:
        Refuse(notEditableText);
    }
}

void TKXQuery::QueryBeforeInsert(db::TDataSet* dataSet) {
    // A detail row cannot be added under an empty master.
    if (master_ && master_->IsEmpty())
        Refuse(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
    if (master_) {
        const QString s = master_->TrimmedStatus();
        // StatusMsg, when set, names the master in the message; otherwise a generic master text is
        // used.
        const bool named = !StatusMsg.isEmpty();
        CheckMasterLock(named ? StatusMsg + "的状态是 “" + s + " ” , 不能增加新的记录"
                              : "主档纪录状态为：  “" + s + " ”  " + "的从档不能增加新记录",
                        named ? StatusMsg + "的状态是 “ " + s + " ” , 不能增加新的记录"
                              : "主档纪录状态为： “ " + s + " ”" + "的从档不能增加新记录");
    }
    // Code-driven appends keep the focus where it is.
    if (!InternalEdit)
        FocusActiveControl();
    if (windowBeforeInsert_)
        windowBeforeInsert_(dataSet);
}

void TKXQuery::QueryBeforeEdit(db::TDataSet* dataSet) {
    // While code edits, the data source's StateChanged only calls the window's handler, so the
    // controls are not recoloured.
    if (InternalEdit)
        SuspendColouring();
    if (!InternalEdit) {
        const QString own = TrimmedStatus();
        // The row's own lock applies only with ActiveStatus on; InternalEdit skips it, which lets
        // SetVerifyStatus stamp a locked row.
        if (ActiveStatus && StatusLockOf(own) != TStatusLock::Free)
            Refuse("状态为： “ " + own + " ”  " + "的记录不能编辑");
        if (master_) {
            const QString s = master_->TrimmedStatus();
            const bool named = !StatusMsg.isEmpty();
            CheckMasterLock(named ? StatusMsg + "的状态是 “" + s + " ” , 不能修改记录"
                                  : "主档纪录状态为：  “" + s + " ”  " + "的记录不能编辑",
                            named ? StatusMsg + "的状态是 “ " + s + " ” , 不能修改记录"
                                  : "主档纪录状态为： “ " + s + " ”" + "的记录不能编辑");
        }
        FocusActiveControl();
    }
    // For each check whose number field exists and that has a base select, the linked fields' text
    // is saved as it was before editing. ClearCheckOldValues empties these on append, so a new row
    // carries none.
    for (TCheckData& check : checkData_) {
        if (!HasField(check.NumberField) || check.BaseSelect.trimmed().isEmpty())
            continue;
        for (TCheckFieldsData& link : check.Links) {
            if (!link.FieldName.isEmpty() && !link.ColumnName.isEmpty())
                link.OldValue = FieldByName(link.FieldName)->Text();
        }
    }
    if (windowBeforeEdit_)
        windowBeforeEdit_(dataSet);
}

void TKXQuery::QueryAfterOpen(db::TDataSet* dataSet) {
    if (windowAfterOpen_)
        windowAfterOpen_(dataSet);
}

void TKXQuery::QueryBeforePost(db::TDataSet* dataSet) {
    // While beforePostCalled_ is set, the window's BeforePost is not called.
    if (beforePostCalled_)
        return;
    if (windowBeforePost_)
        windowBeforePost_(dataSet);
}

void TKXQuery::QueryAfterScroll(db::TDataSet* dataSet) {
    // The child query follows every scroll of this query.
    if (ChildOpen.Active)
        ReopenChild();
    // During OpenQuery's layout the window's handler is held back; OpenQuery calls it once itself
    // at the end.
    if (!layingOut_ && windowAfterScroll_)
        windowAfterScroll_(dataSet);
}

void TKXQuery::QueryUpdateError(db::TDataSet* dataSet, db::EDatabaseError& error,
                                db::TUpdateKind kind, db::TUpdateAction& action) {
    // The window's handler runs first. The row is then put back in edit mode with NotEdit set, so
    // EditRecord keeps the user's values instead of writing the edit values over them.
    if (windowUpdateError_)
        windowUpdateError_(dataSet, error, kind, action);
    if (!IsEmpty()) {
        NotEdit = true;
        EditRecord();
    }
}

void TKXQuery::ReopenChild() {
    // A QPointer, so a child that has been destroyed is simply skipped.
    db::TQuery* child = ChildOpen.Child;
    if (!child)
        return;
    // The current values are bound, so that no text of a row becomes SQL.
    QStringList terms;
    QVariantMap values;
    for (const TQueryChildOpen::TFieldName& link : ChildOpen.Links) {
        if (link.FieldName.isEmpty() || link.ChildField.isEmpty())
            continue;
        // Places are numbered by how many have been bound so far, so skipped links leave no gap:
        // filling links 0 and 2 gives CHILD0 and CHILD1. BaseSelect must end where the condition
        // begins.
        const QString place = QStringLiteral("CHILD%1").arg(values.size());
        terms.append(link.ChildField + "=:" + place);
        values.insert(place,
                      SqlBindingOf(link.Kind.toUpper(), FieldByName(link.FieldName)->Text()));
    }
    child->Close();
    SetBoundSql(*child, {ChildOpen.BaseSelect + terms.join(QStringLiteral(" and ")), values});
    child->Open();
}

// ---- Opening ----------------------------------------------------------------

void TKXQuery::OpenQuery() {
    InstallHandlers();
    // The detail query is closed before this query's rows change.
    if (detail_)
        detail_->CloseQuery();
    // An already open query only replays the window's AfterScroll.
    const bool wasActive = Active();
    if (!wasActive) {
        DisableControls();
        layingOut_ = true;
        // Runs on both paths, so the controls are always enabled again and layingOut_ always
        // cleared.
        const auto finish = [this] {
            ApplyFieldsData();
            EnableControls();
            layingOut_ = false;
        };
        try {
            LoadFieldLayout();
            // Stops the list grid from recording width changes while Open rebuilds its columns;
            // the failure path turns recording back on directly.
            if (dbnGrid_ && dbnGridWidget_)
                dbnGrid_->SetColWidthChange(false);
            try {
                Open();
            } catch (const EAbort&) {
                // The user stopped the reading: nothing went wrong.
                throw;
            } catch (const std::exception&) {
                ShowPromptMessage(
                    WithDataFolderWriteFault(QStringLiteral("数据库操作过程发生错误")));
                // Any other failure reaches the caller only as an abort, after the message.
                Abort();
            }
        } catch (...) {
            finish();
            if (dbnGrid_ && dbnGridWidget_)
                dbnGrid_->SetColWidthChange(true);
            throw;
        }
        finish();
        if (dbnGrid_ && dbnGridWidget_) {
            // The columns rebuilt by the open are not the user's doing: the
            // grid records width changes again once it has laid them out.
            dbnGrid_->ClearLaidOut();
            dbnGrid_->ApplyLayout();
        } else if (dbGrid_ && dbGridWidget_) {
            dbGrid_->ClearLaidOut();
            dbGrid_->ApplyFieldsData();
        }
    }
    // Called even when nothing was reopened, so the window always refreshes for the current row.
    if (windowAfterScroll_)
        windowAfterScroll_(this);
}

void TKXQuery::CloseQuery() {
    Close();
    if (dbGrid_ && dbGridWidget_)
        dbGrid_->ClearLaidOut();
    if (dbnGrid_ && dbnGridWidget_)
        dbnGrid_->ClearLaidOut();
}

void TKXQuery::LoadFieldLayout() {
    // Cleared every time, so an order from an earlier layout is not applied again when none is
    // loaded now.
    savedFieldOrder_.clear();
    // Needs the list grid with its widget, a layout table and field rules; otherwise the field
    // rules apply as they are.
    if (!dbnGrid_ || !dbnGridWidget_ || dbnGrid_->LayoutTable().isEmpty() || fieldsData_.IsEmpty())
        return;
    dbnGrid_->LoadLayout();
    QList<TGridLayoutRow> rows = dbnGrid_->LayoutRows();
    if (dbnGrid_->SaveColumnOrder()) {
        // Sorted by numeric value: orders "10", "2" and "1" come out as 1, 2, 10, not in text
        // order. The sort is stable, so equal orders keep their stored sequence.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TGridLayoutRow& a, const TGridLayoutRow& b) {
                             return NumberTextToFloat(a.Order) < NumberTextToFloat(b.Order);
                         });
        for (const TGridLayoutRow& row : rows)
            savedFieldOrder_.append(row.FieldName);
        ApplySavedFieldOrder();
    }
    for (const TGridLayoutRow& row : rows) {
        for (TFieldsData& rule : fieldsData_) {
            // Rules with width -1 are skipped here; ApplyFieldsData shows them at width 0.
            if (rule.FieldName != row.FieldName || rule.DisplayWidth == -1)
                continue;
            const double pixels = NumberTextToFloat(row.Width);
            // The stored row keeps its meaning (a width under two characters
            // of the layout rate hides the column); the characters given to
            // the field are those of the grid's own font, so the column comes
            // back as wide as it was stored.
            if (sys::RoundHalfEven(pixels * 0.16) >= 2) {
                rule.DisplayWidth = std::max(
                    1, dbnGrid_->DisplayWidthForPixels(static_cast<int>(std::lround(pixels))));
            } else if (rule.FooterValue == kCountFooterMark || rule.FooterValue == kSumFooterMark) {
                rule.DisplayWidth = 0;
                rule.Visible = true;
            } else {
                rule.DisplayWidth = 0;
                rule.Visible = false;
                // The stored row of a hidden non-footer column is deleted from the layout.
                dbnGrid_->DeleteFieldLayout(row.FieldName);
            }
        }
    }
    // With no stored rows, the visibility from the field rules stands.
    if (rows.isEmpty())
        return;
    // Any field that is absent from the stored layout is hidden.
    for (TFieldsData& rule : fieldsData_) {
        const bool saved = std::any_of(rows.begin(), rows.end(), [&](const TGridLayoutRow& row) {
            return row.FieldName == rule.FieldName;
        });
        if (!saved)
            rule.Visible = false;
    }
}

// Fields made when the query opens exist only now: the saved order is
// applied again once they do.
void TKXQuery::ApplySavedFieldOrder() {
    for (int i = 0; i < savedFieldOrder_.size(); ++i) {
        // Names that match no field are skipped, but their positions still count toward the index
        // given to later fields.
        if (db::TField* field = FindField(savedFieldOrder_[i]))
            field->SetIndex(i);
    }
}

void TKXQuery::ApplyFieldsData() {
    ApplySavedFieldOrder();
    // With fewer than two fields, only the saved order is applied.
    if (FieldCount() < 2)
        return;
    for (db::TField* field : Fields()) {
        const auto rule =
            std::find_if(fieldsData_.begin(), fieldsData_.end(), [&](const TFieldsData& data) {
                return data.FieldName == field->FieldName();
            });
        // Every field is guarded; the money flag is set only when a rule says Money.
        GuardCents(*field, rule != fieldsData_.end() && rule->Money);
        if (rule == fieldsData_.end()) {
            // Fields without a rule are never shown.
            field->SetVisible(false);
            continue;
        }
        // Default widths (13 for numbers, 10 for dates) apply only to fields with Tag 0; a
        // positive rule width below overrides them.
        if (rule->TypeCode == u"N" && field->Tag() == 0)
            field->SetDisplayWidth(13);
        if (rule->TypeCode == u"D" && field->Tag() == 0)
            field->SetDisplayWidth(10);
        if (rule->TypeCode == u"N")
            field->SetDisplayFormat(QStringLiteral("0.########"));
        field->SetDisplayLabel(rule->DisplayLabel);
        if (rule->DisplayWidth > 0)
            field->SetDisplayWidth(rule->DisplayWidth);
        field->SetVisible(rule->Visible);
        // Width -1 forces the column visible at width 0, whatever Visible says.
        if (rule->DisplayWidth == -1) {
            field->SetVisible(true);
            field->SetDisplayWidth(0);
        }
    }
}

// ---- Editing ----------------------------------------------------------------

void TKXQuery::SetBoundGridsEnabled(bool enabled) {
    for (QWidget* grid : {dbGridWidget_.data(), dbnGridWidget_.data()}) {
        // A grid with Tag 1 is never enabled or disabled here.
        if (grid && ui::Tag(grid) != 1)
            grid->setEnabled(enabled);
    }
}

void TKXQuery::EnableGridsWhenBrowsing() {
    if (State() == db::dsBrowse)
        SetBoundGridsEnabled(true);
}

void TKXQuery::SuspendColouring() {
    if (dataSource_)
        dataSource_->SetActiveColor(false);
}

void TKXQuery::ResumeColouring() {
    if (dataSource_)
        dataSource_->SetActiveColor(true);
}

void TKXQuery::EndRecordWork() {
    // The grids are only enabled again if the cancel or save really left the data set browsing.
    EnableGridsWhenBrowsing();
    ResumeColouring();
    UpdateFooters();
    InternalEdit = false;
    CacheOnly = false;
    // lastAsked_ is forgotten with the record, so the next record's questions start afresh.
    lastAsked_ = {};
}

void TKXQuery::UpdateFooters() {
    TDBSumListProducer* sums = dbnGrid_ && dbnGridWidget_ ? dbnGrid_->SumList() : nullptr;
    // A scan runs only when the totals could not follow the change exactly.
    if (sums && !sums->FollowsExactly())
        RecalculateFooters();
}

// Recomputes the list grid's footers and comes back to the current row.
void TKXQuery::RecalculateFooters() {
    // Only while browsing: a scan during an edit would move off the row being edited.
    if (!dbnGrid_ || !dbnGridWidget_ || State() != db::dsBrowse)
        return;
    TDBSumListProducer* sums = dbnGrid_->SumList();
    if (!sums || !sums->Active())
        return;
    const db::TBookmark current = Bookmark();
    // Code-driven work leaves the controls in whatever state the caller set.
    const bool disable = !InternalEdit;
    if (disable)
        DisableControls();
    try {
        sums->RecalculateSums();
        // The bookmark is restored only if the row still exists after the scan.
        if (BookmarkValid(current))
            GotoBookmark(current);
    } catch (...) {
        if (disable)
            EnableControls();
        throw;
    }
    if (disable)
        EnableControls();
}

void TKXQuery::RememberOldValues() {
    // One text per field, in field order.
    OldValues.clear();
    for (const db::TField* field : Fields())
        OldValues.append(field->Text());
}

void TKXQuery::ClearCheckOldValues() {
    for (TCheckData& check : checkData_) {
        for (TCheckFieldsData& link : check.Links)
            link.OldValue.clear();
    }
}

void TKXQuery::WriteEditValues() {
    for (const TEditData& value : editData_)
        FieldByName(value.FieldName)->SetAsString(value.Value);
}

void TKXQuery::AppendRecord() {
    if (InternalEdit)
        SuspendColouring();
    try {
        Append();
        ClearCheckOldValues();
        SetBoundGridsEnabled(false);
        if (AutoValuesOnAppend)
            FillAutoValues();
    } catch (...) {
        // Append may fail before the state changes; only a half-made row is cancelled. Any
        // failure, refusals included, ends as an abort.
        if (State() == db::dsInsert || State() == db::dsEdit)
            CancelRecord();
        Abort();
    }
}

void TKXQuery::EditRecord() {
    if (InternalEdit)
        SuspendColouring();
    // Edit runs QueryBeforeEdit, so a refusal there throws before the grids are disabled.
    Edit();
    if (!InternalEdit)
        SetBoundGridsEnabled(false);
    // Captured after Edit but before the edit values are written, so OldValues holds the stored
    // row's text.
    RememberOldValues();
    if (NotEdit)
        NotEdit = false;
    else
        WriteEditValues();
    if (!InternalEdit)
        PaintActiveControl();
}

void TKXQuery::CancelRecord() {
    Cancel();
    EndRecordWork();
}

void TKXQuery::DeleteRecord() {
    // Stays false unless the whole delete succeeds.
    Saved = false;
    if (IsEmpty())
        Abort();
    const QString s = TrimmedStatus();
    // The row's own lock is skipped when ActiveStatus is off, or for CacheOnly or code-driven
    // deletes; the master's lock still applies.
    if (ActiveStatus && !CacheOnly && !InternalEdit) {
        switch (StatusLockOf(s)) {
        case TStatusLock::Free:
            break;
        case TStatusLock::Ended:
            Refuse("状态为：  “ " + s + " ”  " + " 的记录不能删除");
        case TStatusLock::NotEditable:
            Refuse("状态为： “ " + s + " ”  " + " 的记录不能删除");
        }
    }
    if (master_) {
        const QString m = master_->TrimmedStatus();
        const QString text = StatusMsg.isEmpty()
                                 ? "主档纪录状态为： “ " + m + " ”  " + " 的记录不能删除"
                                 : StatusMsg + "的状态是 “ " + m + " ” , 该记录不能删除";
        CheckMasterLock(text, text);
    }
    if (!NoDeleteConfirm && !ShowConfirmMessage(QStringLiteral("请确认是否删除")))
        Abort();
    // The skipped confirmation applies to one delete only.
    NoDeleteConfirm = false;
    RememberOldValues();
    QString keyWhere;
    // The key condition and the link value are taken while the row is still current;
    // DeleteDetailRows uses oldKeyValue_ after the row has gone.
    BuildKeyWhere(keyWhere);
    if (!KeyValue.isEmpty())
        oldKeyValue_ = FieldByName(KeyValue)->Text();
    DeleteWithDetails(keyWhere);
    // Reached only on success; an abort leaves the flags as they were.
    InternalEdit = false;
    CacheOnly = false;
    lastAsked_ = {};
    Saved = true;
}

void TKXQuery::DeleteDetailRows() {
    // Without a detail table there is nothing to delete.
    if (DetailTable.isEmpty())
        return;
    // The detail query is closed before its rows are removed.
    if (detail_)
        detail_->CloseQuery();
    if (KeyValue.isEmpty())
        Refuse(QStringLiteral("没有KeyValue 属性"));
    // Only the key value is bound; DetailTable and KeyValue go into the SQL text as written.
    if (!ExecSqlText(DatabaseName(),
                     TBoundSql("DELETE FROM " + DetailTable + " WHERE " + KeyValue + " = :KEY",
                               {{QStringLiteral("KEY"), oldKeyValue_}})))
        Refuse(WithDataFolderWriteFault(DetailDError + "删除过程发生错误"));
}

void TKXQuery::SetVerifyStatus(const QString& statusValue) {
    // Does nothing on a closed or empty query.
    if (!Active() || IsEmpty())
        return;
    // Code-driven editing bypasses the status locks, the focus moves and the colouring.
    InternalEdit = true;
    // Cancels a row that a failed post left in edit or insert mode; after a successful post there
    // is nothing to cancel.
    const auto finish = [this] {
        if (State() == db::dsEdit || State() == db::dsInsert)
            CancelRecord();
        InternalEdit = false;
    };
    try {
        EditRecord();
        // The status value is written into StatusField when set, else into "STATUS".
        FieldByName(StatusField.isEmpty() ? kStatus : StatusField)->SetAsString(statusValue);
        FieldByName(VerifyNameField.isEmpty() ? QStringLiteral("VERIFY_NAME") : VerifyNameField)
            ->SetAsString(UserName);
        FieldByName(VerifyDateField.isEmpty() ? QStringLiteral("VERIFY_DATE") : VerifyDateField)
            ->SetAsString(Today);
        PostRecord();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// ---- Controls of the window -------------------------------------------------

void TKXQuery::FocusActiveControl() {
    QWidget* window = OwnerWindow();
    if (ActiveControl.isEmpty() || !window)
        return;
    for (QObject* component : WindowComponents(window)) {
        auto* control = qobject_cast<QWidget*>(component);
        // A Tag 5 control is never given the focus here.
        if (control && control->objectName() == ActiveControl && ui::Tag(control) != 5) {
            control->setFocus();
            return;
        }
    }
}

void TKXQuery::PaintActiveControl() {
    QWidget* window = OwnerWindow();
    if (ActiveControl.isEmpty() || !window)
        return;
    for (QObject* component : WindowComponents(window)) {
        // The first control of that name whose painting succeeds ends the search; controls that
        // could not be painted are passed over.
        if (component->objectName() == ActiveControl && PaintFocusColor(component, ColorOnFocus))
            return;
    }
}

void TKXQuery::FocusFieldControl(const QString& fieldName) {
    QWidget* window = OwnerWindow();
    if (!window)
        return;
    for (QObject* component : WindowComponents(window)) {
        const int tag = ui::Tag(component);
        // Only controls with Tag 0 or 2, or their detail forms 500 and 502, are searched.
        if (tag != 0 && tag != 2 && tag != 500 && tag != 502)
            continue;
        if (IsFieldControl(component, this, fieldName)) {
            FocusRefusedControl(static_cast<QWidget*>(component));
            return;
        }
    }
}

} // namespace kx

#include "moc_kxquery.cpp"
