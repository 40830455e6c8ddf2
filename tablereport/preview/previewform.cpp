/*
 * A modal preview window for a filled table report. It shows one page at a time in a
 * TReportControlWidget, which sits on a plain area widget inside a scroll box. The toolbar actions
 * call paging, zoom, best fit, page set-up, template editing, printing and aborting. The last four
 * hand the work to the owner's callbacks and then refresh the page. ShowPages turns on stream mode
 * for the length of the modal run. While it is on, ShowCurrentPage loads each page's stream into
 * the control. zoom_ is the value the zoom buttons step from. BestFit recomputes it, and a click
 * on an editable page resets it to 100.
 */
#include "tablereport/preview/previewform.h"

#include "platform/ui/application.h"
#include "tablereport/model/templatestream.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kx {

TPreviewForm::TPreviewForm(QWidget* owner)
    : QDialog(owner, Qt::Window), ScrollBox(new QScrollArea(this)), StatusBar(new QStatusBar(this)),
      PagePanel(new QLabel(this)), pageArea_(new QWidget) {
    setWindowTitle(QStringLiteral("打印预览"));
    auto* tools = new QToolBar(this);
    // Every toolbar command is made through AddCommand, so each one is wrapped by ui::Guard before
    // it is connected to its action.
    const auto add = [this, tools](const QString& hint, std::function<void()> command) {
        QAction* action = AddCommand(hint, std::move(command));
        tools->addAction(action);
        return action;
    };
    FirstAction = add(QStringLiteral("第一页"), [this] { GoTo(&TPreviewPaging::First); });
    PriorAction = add(QStringLiteral("上一页"), [this] { GoTo(&TPreviewPaging::Prior); });
    NextAction = add(QStringLiteral("下一页"), [this] { GoTo(&TPreviewPaging::Next); });
    LastAction = add(QStringLiteral("最后一页"), [this] { GoTo(&TPreviewPaging::Last); });
    tools->addSeparator();
    ZoomInAction = add(QStringLiteral("放大"), [this] { ZoomIn(); });
    ZoomOutAction = add(QStringLiteral("缩小"), [this] { ZoomOut(); });
    BestFitAction = add(QStringLiteral("最适合的宿放比例"), [this] { BestFit(); });
    tools->addSeparator();
    PageSetupAction = add(QStringLiteral("打印设置"), [this] { PageSetup(); });
    EditTemplateAction = add(QStringLiteral("修改模板"), [this] { EditTemplate(); });
    PrintAction = add(QStringLiteral("打印"), [this] { Print(); });
    AbortAction = add(QStringLiteral("中止打印"), [this] { AbortPrint(); });
    tools->addSeparator();
    CloseAction = add(QStringLiteral("关闭"), [this] { close(); });
    // Abort stays disabled except while Print runs, and template editing stays hidden until the
    // owner calls SetTemplateEditVisible.
    AbortAction->setEnabled(false);
    EditTemplateAction->setVisible(false);

    PageControl = new TReportControlWidget(&measurer_, pageArea_);
    // The filter lets eventFilter see the page's mouse releases.
    PageControl->installEventFilter(this);
    // A click on a zoomed page brings it back to 100 inside the control, so the area around the
    // page is laid out again here.
    PageControl->OnZoomReset = [this] { Centre(); };
    // The scroll area takes ownership of pageArea_, which is created without a parent.
    ScrollBox->setWidget(pageArea_);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    StatusBar->addWidget(PagePanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(StatusBar);

    resize(715, 550);
    // Editing starts off; the page widget is disabled until an owner calls SetEditEnabled(true).
    SetEditEnabled(false);
    BestFit();
}

QAction* TPreviewForm::AddCommand(const QString& hint, std::function<void()> command) {
    auto* action = new QAction(hint, this);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, ui::Guard(std::move(command)));
    return action;
}

void TPreviewForm::SetEditEnabled(bool enabled) {
    // The flag is kept as well as applied, because loading a page and activating the window both
    // apply it again.
    editEnabled_ = enabled;
    ApplyEditFlags();
}

void TPreviewForm::ApplyEditFlags() {
    PageControl->setEnabled(editEnabled_);
    PageControl->Control.EditAllowed = editEnabled_;
    PageControl->Control.ReportCellEdit = editEnabled_;
}

void TPreviewForm::SetTemplateEditVisible(bool visible) {
    EditTemplateAction->setVisible(visible);
}

void TPreviewForm::SetPageSetupEnabled(bool enabled) {
    PageSetupAction->setEnabled(enabled);
}

void TPreviewForm::SetPreviewMode(bool previewLook) {
    PageControl->Control.PreviewLook = previewLook;
    PageControl->update();
}

void TPreviewForm::ShowPages(const std::vector<QByteArray>& streams) {
    streamMode_ = true;
    // The guard clears stream mode on every way out, including an exception from the modal run.
    // After that, GetPageStream answers null again.
    const auto leave = qScopeGuard([this] { streamMode_ = false; });
    if (streams.empty())
        return;
    SetPageStreams(streams);
    ShowCurrentPage();
    // The pages are set and the first view is built before the window is maximised and run
    // modally. ExecModal returns only when the window closes.
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::ExecModal(*this);
}

void TPreviewForm::SetPageStreams(const std::vector<QByteArray>& streams) {
    streams_ = streams;
}

const QByteArray* TPreviewForm::GetPageStream(int n) const {
    // Pages are numbered from 1; for three streams, 1 to 3 are valid and 0 or 4 give null.
    if (!streamMode_ || n < 1 || n > int(streams_.size()))
        return nullptr;
    return &streams_[std::size_t(n - 1)];
}

void TPreviewForm::ShowCurrentPage() {
    // The zoom is read before the page is loaded and set again afterwards, so the shown zoom is
    // the one held before the load.
    const int zoom = PageControl->Control.Zoom;
    // Outside stream mode the page count stays whatever paging_ already holds.
    if (streamMode_)
        paging_.SetCount(int(streams_.size()));
    FirstAction->setEnabled(paging_.CanGoBack());
    PriorAction->setEnabled(paging_.CanGoBack());
    NextAction->setEnabled(paging_.CanGoForward());
    LastAction->setEnabled(paging_.CanGoForward());
    PagePanel->setText(paging_.StatusText());
    // Painting is held off while the page is read, resized and moved. The guard turns it back on
    // even if ReadTemplate throws.
    setUpdatesEnabled(false);
    const auto unlock = qScopeGuard([this] { setUpdatesEnabled(true); });
    if (const QByteArray* stream = GetPageStream(paging_.Current()))
        ReadTemplate(*stream, PageControl->Control);
    PageControl->Control.SetZoom(zoom);
    PageControl->UpdateSize();
    // Applied again after the load, so the page just read follows editEnabled_.
    ApplyEditFlags();
    Centre();
}

void TPreviewForm::GoTo(void (TPreviewPaging::*step)()) {
    (paging_.*step)();
    ShowCurrentPage();
}

void TPreviewForm::ZoomIn() {
    // Any open editor is closed first, since its geometry was set for the old zoom.
    PageControl->EndCellEdit();
    // Zoom in has no upper limit here, while zoom out stops at kMinPreviewZoom; from the starting
    // 75, one step out gives 65.
    zoom_ += 10;
    ApplyZoom(zoom_);
}

void TPreviewForm::ZoomOut() {
    PageControl->EndCellEdit();
    zoom_ = std::max(zoom_ - 10, kMinPreviewZoom);
    ApplyZoom(zoom_);
}

void TPreviewForm::BestFit() {
    const TReportControl& page = PageControl->Control;
    // Works from the window's size, not the viewport's, and from the page size the control holds
    // now.
    zoom_ = BestFitZoom(size(), QSize(page.PageWidth, page.PageHeight));
    ApplyZoom(zoom_);
}

void TPreviewForm::ApplyZoom(int zoom) {
    // The page is hidden while its zoom, size and position change, and then shown again.
    PageControl->hide();
    PageControl->Control.SetZoom(zoom);
    PageControl->UpdateSize();
    Centre();
    PageControl->show();
}

void TPreviewForm::Centre() {
    const QPoint position = CentredPagePosition(width(), height(), PageControl->size());
    PageControl->move(position);
    const QSize room = ScrollBox->viewport()->size();
    // The area is at least the viewport, or large enough to reach 23 pixels past the page's right
    // edge and 10 below its bottom. With a 700x500 viewport, a page at (20,15) of size 800x600
    // gives an area of 843x625.
    pageArea_->resize(std::max(room.width(), position.x() + PageControl->width() + 23),
                      std::max(room.height(), position.y() + PageControl->height() + 10));
}

void TPreviewForm::Print() {
    // Abort is enabled only for the length of OnPrint's call. The guard disables it again on
    // return or on an exception.
    AbortAction->setEnabled(true);
    const auto done = qScopeGuard([this] { AbortAction->setEnabled(false); });
    if (OnPrint)
        OnPrint();
}

void TPreviewForm::AbortPrint() {
    // With no handler, or an answer of 1, abort is disabled. An answer of 0 leaves it enabled so
    // it can be tried again.
    if (!OnAbortPrint || OnAbortPrint() == 1)
        AbortAction->setEnabled(false);
}

void TPreviewForm::PageSetup() {
    if (OnPageSetup && OnPageSetup()) {
        paging_.First();
        ShowCurrentPage();
    }
    // Best fit runs even when the set-up was cancelled or no handler is set.
    BestFit();
}

void TPreviewForm::EditTemplate() {
    if (!OnEditTemplate)
        return;
    OnEditTemplate();
    // The template may have changed the pages, so the view goes back to the first one and redraws.
    paging_.First();
    ShowCurrentPage();
}

void TPreviewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // BestFit runs on every resize. Exceptions are caught here because they must not leave an
    // event handler.
    try {
        BestFit();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TPreviewForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each time the window becomes active, the page's enabled and edit flags are reapplied from
    // editEnabled_.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ApplyEditFlags();
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // After a click on an editable page the next zoom step starts from the
    // page's own size.
    if (watched == PageControl && event->type() == QEvent::MouseButtonRelease && editEnabled_)
        zoom_ = 100;
    // The release is still passed on, so the page widget gets it too.
    return QDialog::eventFilter(watched, event);
}

} // namespace kx
