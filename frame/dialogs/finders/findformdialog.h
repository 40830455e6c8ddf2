#pragma once
// The multi-condition find dialog of the list windows: the window hands it
// its field rules, shows it on each find command and reads back the SQL
// pieces for its WHERE clause and the readable text of the conditions.

#include "core/fieldsdata.h"
#include "core/sqlfunctions.h"
#include "frame/dialogs/finders/finddialog.h"

namespace kx {

class TKXFindForm;

class TFindFormDialog : public TFindDialog {
    Q_OBJECT
public:
    explicit TFindFormDialog(QObject* owner = nullptr);

    // New field rules empty the window; its lists are refilled at the next
    // showing.
    void SetFieldsData(const TFieldsDataArray& fields);
    // True when closed with "确认[F3]" or "全部数据".
    bool Execute();
    // The SQL pieces in order, the first without a logic word; their places
    // take the values of GetCondition.
    const QStringList& GetConditionList() const;
    // The pieces one after the other inside parentheses, with the values of
    // their places, for the caller's WHERE; empty without a piece.
    TBoundSql GetCondition() const;
    // The readable lines one after the other.
    QString GetConditionText() const;

    TKXFindForm* Form() const;
};

} // namespace kx
