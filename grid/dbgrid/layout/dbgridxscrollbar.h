#pragma once
// A scroll bar of the data-aware grid: whether it shows, and an optional
// scroll bar control elsewhere on the form that takes its place. An
// external bar serves one grid at a time; its scrolling reaches the grid as
// the grid's own bar's would.

#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QString>

namespace kx {

class TDBGridLayouter;
class TDBGridState;
class TDBGridLayouterHost;

enum TScrollBarVisibleModeX : quint8 { sbAlwaysShowX, sbNeverShowX, sbAutoShowX };

struct TScrollInfoX {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
};

class TDBGridXScrollBar {
public:
    enum TKind : quint8 { sbHorizontal, sbVertical };

    // An external bar's scrolling reaches the layouter through the grid's
    // widget, which the bar is marked as taken by.
    TDBGridXScrollBar(const TDBGridState& state, QWidget& grid, TDBGridLayouterHost& host,
                      TDBGridLayouter& layouter, TKind kind)
        : state_(state), grid_(grid), host_(host), layouter_(layouter), kind_(kind) {}
    virtual ~TDBGridXScrollBar();
    TDBGridXScrollBar(const TDBGridXScrollBar&) = delete;
    TDBGridXScrollBar& operator=(const TDBGridXScrollBar&) = delete;

    TKind Kind() const { return kind_; }
    QScrollBar* ExtScrollBar() const { return extScrollBar_; }
    // Refuses a bar that another grid drives with "Possible <name> already
    // attached to the other control.".
    void SetExtScrollBar(QScrollBar* bar);
    bool Tracking = false;
    TScrollBarVisibleModeX VisibleMode() const { return visibleMode_; }
    virtual void SetVisibleMode(TScrollBarVisibleModeX mode);
    bool Visible() const { return visibleMode_ != sbNeverShowX; }
    void SetVisible(bool value);
    // The external bar's own visibility, else whether the grid shows its bar.
    bool IsVisible() const;
    void SyncExtVisible();
    bool ReadScrollInfo(TScrollInfoX& info) const;
    void Assign(const TDBGridXScrollBar& source);
    // The grid is going: the external bar stays where it is, untouched.
    void GridDestroying() { destroying_ = true; }

protected:
    TDBGridLayouterHost& Host() const { return host_; }
    TDBGridLayouter& Layouter() const { return layouter_; }
    void StoreVisibleMode(TScrollBarVisibleModeX mode) { visibleMode_ = mode; }

private:
    void Detach();
    void ExtBarScrolled(int action);

    const TDBGridState& state_;
    QWidget& grid_;
    TDBGridLayouterHost& host_;
    TDBGridLayouter& layouter_;
    TKind kind_;
    QPointer<QScrollBar> extScrollBar_;
    QMetaObject::Connection extConnection_;
    TScrollBarVisibleModeX visibleMode_ = sbAutoShowX;
    bool destroying_ = false;
};

class TVertDBGridXScrollBar : public TDBGridXScrollBar {
public:
    TVertDBGridXScrollBar(const TDBGridState& state, QWidget& grid, TDBGridLayouterHost& host,
                          TDBGridLayouter& layouter)
        : TDBGridXScrollBar(state, grid, host, layouter, sbVertical) {}
    void SetVisibleMode(TScrollBarVisibleModeX mode) override;
};

} // namespace kx
