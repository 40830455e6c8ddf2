#pragma once
// What the columns, their titles, footers and filters read of their grid:
// the columns' one narrow view of the grid that owns them. What the columns
// announce goes out as the collection's signals, heard by the parts that
// care; the columns never call up to those parts.

#include "platform/ui/canvas.h"

#include <QFont>
#include <QString>

namespace kx {

class TDBGridXColumnDefValuesX;
class TDBGridXSumList;
class TGridDataLinkX;

// The grid's settings its columns follow by default, filled afresh at each
// ask, as a view fills the options of the items it shows.
struct TColumnGridDefaults {
    bool ReadOnly = false;
    bool Flat = false;
    bool DrawMemoText = false;
    bool AutoFitColWidths = false;
    bool UseMultiTitle = false;
    bool MultiSortMarking = false;
    // The layout is running because the data link reported a change.
    bool LayoutFromLink = false;
    ui::TColor Color = ui::clWindow;
    ui::TColor FixedColor = ui::clBtnFace;
    ui::TColor FooterColor = ui::clWindow;
    QFont Font;
    QFont TitleFont;
    QFont FooterFont;
    int DefaultColWidth = 64;
};

class TDBGridColumnsHost {
public:
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual TDBGridXColumnDefValuesX* ColumnDefValues() const = 0;
    virtual TDBGridXSumList* SumList() const = 0;
    virtual TColumnGridDefaults Defaults() const = 0;
    virtual double CharacterWidth(const QFont& font) const = 0;

    // The record and the cell editor, whose text counts while it is shown.
    virtual bool CanModifyRecord() const = 0;
    virtual bool EditorShown() const = 0;
    virtual QString EditorText() const = 0;
    // The filter drop-down lists the data set's own values.
    virtual bool HasDatasetCursor() const = 0;

protected:
    ~TDBGridColumnsHost() = default;
};

} // namespace kx
