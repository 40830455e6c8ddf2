/*
 * Reads a recorded page's text back by playing it through a QPainter onto a paint device whose
 * engine drops every drawing call except text. The engine maps each text item's origin through the
 * painter's transform. A run that begins where the previous run ended, on the same baseline, is
 * glued onto that run. FindTextInMetafile then looks inside these strings one by one, upper-casing
 * both sides through the default locale unless case must match.
 */
#include "bandreport/engine/brtextsearch.h"

#include <QLocale>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace kx {

namespace {

// Handed to PageDeviceMetric as the device's resolution.
constexpr int kDotsPerInch = 96;
// A run that starts where the last one ended, on its baseline, continues it.
constexpr qreal kJoinTolerance = 0.5;

// begin and end return true so that the QPainter accepts the device; every shape, image and state
// call is dropped.
class TTextEngine : public QPaintEngine {
public:
    TTextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        // Mapping the origin puts every run in device coordinates, whatever translation or scale
        // page.Play sets on the painter.
        const QPointF at = painter()->transform().map(origin);
        // Both coordinates must lie within 0.5 of the previous end. For example, "ABC" at (10,20)
        // with width 30 ends at (40,20), so a run at (40.2,20) is appended to it.
        const bool continues = !Texts.isEmpty() && std::abs(at.y() - end_.y()) < kJoinTolerance &&
                               std::abs(at.x() - end_.x()) < kJoinTolerance;
        if (continues)
            Texts.last() += item.text();
        else
            Texts.append(item.text());
        // The width is added before mapping, so the end follows the run's own baseline under the
        // painter's transform.
        end_ = painter()->transform().map(origin + QPointF(item.width(), 0));
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList Texts;

private:
    QPointF end_;
};

// The engine is mutable because paintEngine is const but must hand out a writable engine.
class TTextDevice : public QPaintDevice {
public:
    explicit TTextDevice(QSize size) : size_(size) {}
    ~TTextDevice() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }
    QStringList Texts() const { return engine_.Texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        // Metrics that PageDeviceMetric leaves unanswered fall back to QPaintDevice's own.
        const std::optional<int> answer = print::PageDeviceMetric(metric, size_, kDotsPerInch);
        return answer ? *answer : QPaintDevice::metric(metric);
    }

private:
    QSize size_;
    mutable TTextEngine engine_;
};

} // namespace

QStringList PageTexts(const print::TPagePicture& page) {
    TTextDevice device(page.Size());
    QPainter painter(&device);
    // The page is played into a rectangle of its own size.
    page.Play(painter, QRectF(QPointF(0, 0), QSizeF(page.Size())));
    painter.end();
    return device.Texts();
}

// Each text is searched on its own, so a word split across two texts that were not joined is not
// found.
bool FindTextInMetafile(const QString& text, const print::TPagePicture& page, bool matchCase) {
    // Returns before any playback, so an empty text costs nothing.
    if (text.isEmpty())
        return false;
    const QLocale locale;
    const QString wanted = matchCase ? text : locale.toUpper(text);
    for (const QString& drawn : PageTexts(page))
        if ((matchCase ? drawn : locale.toUpper(drawn)).contains(wanted))
            return true;
    return false;
}

} // namespace kx
