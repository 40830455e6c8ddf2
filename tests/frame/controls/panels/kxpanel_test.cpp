/*
 * Tests the panel controls: TKXPanel's face and shadow rectangles, the range of its shadow width
 * and its painting, and TKX3DLabel's indent range, self-sizing and accelerator. It also tests
 * TWebLabel's click, error and hover behaviour. Painting is checked by grabbing the widget into an
 * image and reading single pixels. URL opening is routed through QDesktopServices to a catcher
 * object instead of a browser.
 */
#include "frame/controls/panels/kxpanel.h"

#include "frame/controls/panels/kx3dlabel.h"
#include "frame/controls/panels/weblabel.h"
#include "tests/frame/controlsfixture.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

namespace kx {
namespace {

TEST(PanelRects, ShadowLiesBehindTheFaceByItsWidth) {
    // At width 2 on 185 by 41, the face keeps the origin and ends 2 short on each far edge (183,
    // 39), while the shadow starts 2 in and reaches the full 185, 41.
    const TPanelRects two = PanelRects(185, 41, 2);
    EXPECT_EQ(two.Shadow, ui::Rect(2, 2, 185, 41));
    EXPECT_EQ(two.Face, ui::Rect(0, 0, 183, 39));
    const TPanelRects none = PanelRects(185, 41, 0);
    EXPECT_EQ(none.Face, ui::Rect(0, 0, 185, 41));
    EXPECT_EQ(none.Shadow, none.Face);
}

TEST(KXPanel, ShadowWidthStaysWithinZeroToTen) {
    TKXPanel panel;
    EXPECT_EQ(panel.ShadowWidth(), 2);
    // A width out of range is clamped, not ignored: 15 reads back as 10 and -3 reads back as 0.
    panel.SetShadowWidth(15);
    EXPECT_EQ(panel.ShadowWidth(), 10);
    panel.SetShadowWidth(-3);
    EXPECT_EQ(panel.ShadowWidth(), 0);
}

TEST(KXPanel, PaintsTheShadowOnlyWhenItHasAWidth) {
    TKXPanel panel;
    panel.SetFaceColor(ui::clWhite);
    panel.SetCaption("凭证");
    const QImage shadowed = panel.grab().toImage();
    // With the default width of 2, pixel (184, 40) lies in the shadow strip outside the face, so
    // it is grey, and (100, 5) is face.
    EXPECT_EQ(shadowed.pixelColor(184, 40), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(shadowed.pixelColor(100, 5), QColor(Qt::white));
    EXPECT_EQ(shadowed.pixelColor(0, 20), QColor(0xE8, 0xE8, 0xE0));
    // Both the shadow and the border line are turned off, so the corner pixel can only be face
    // colour.
    panel.SetShadowWidth(0);
    panel.SetBorderLine(blNone);
    const QImage flat = panel.grab().toImage();
    EXPECT_EQ(flat.pixelColor(184, 40), QColor(Qt::white));
}

TEST(KX3DLabel, ShadowIndentOutsideItsRangeIsIgnored) {
    TKX3DLabel label;
    // Unlike the panel's width, an indent out of range is dropped: 60 leaves the default 2, while
    // -2 is accepted.
    label.SetShadowIndent(60);
    EXPECT_EQ(label.ShadowIndent(), 2);
    label.SetShadowIndent(-2);
    EXPECT_EQ(label.ShadowIndent(), -2);
}

TEST(KX3DLabel, SizesItselfToItsTextAndKeepsARightEdge) {
    QWidget form;
    TKX3DLabel label(&form);
    label.SetAlignment(Qt::AlignRight);
    label.SetCaption("查找条件：");
    label.move(300, 10);
    const int right = label.geometry().right();
    const int narrow = label.width();
    // Right-aligned with the default draw type, the width is the text's advance plus 2. A longer
    // caption grows the label leftwards, so its right edge stays where it was.
    EXPECT_EQ(narrow, label.fontMetrics().horizontalAdvance("查找条件：") + 2);
    label.SetCaption("查找条件：收入大于一百");
    EXPECT_GT(label.width(), narrow);
    EXPECT_EQ(label.geometry().right(), right);

    label.SetDrawType(dtShadow);
    label.SetShadowIndent(-6);
    // In shadow drawing the extra width is the size of the indent, 6 for -6. An empty caption is
    // sized as one space, so the label does not collapse.
    EXPECT_EQ(label.width(), label.fontMetrics().horizontalAdvance("查找条件：收入大于一百") + 6);
    label.SetCaption("");
    EXPECT_EQ(label.width(), label.fontMetrics().horizontalAdvance(" ") + 6);
}

TEST(KX3DLabel, AcceleratorFocusesItsControl) {
    QWidget form;
    auto* label = new TKX3DLabel(&form);
    auto* first = new QLineEdit(&form);
    auto* edit = new QLineEdit(&form);
    edit->move(0, 40);
    // The & makes N the accelerator. Focus starts on first, so only Alt+N can move it to edit.
    label->SetCaption("名称(&N)");
    label->SetFocusControl(edit);
    ASSERT_TRUE(test::ShowActive(form));
    test::FocusOn(first);
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList urls;
public slots:
    // Qt calls this by the name given to setUrlHandler as a string, so it must stay a slot that
    // takes a QUrl.
    void Open(const QUrl& url) { urls << url.toString(); }
};

TEST(WebLabel, ClickOpensTheTargetAndColoursWhileHeld) {
    UrlCatcher catcher;
    // https links go to the catcher for the length of the test and are handed back at its end, so
    // no later test opens a browser.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    TWebLabel label;
    label.setText("主页");
    label.SetURLAdd("https://example.org/");
    QTest::mousePress(&label, Qt::LeftButton);
    // The text is red while the button is held and blue again on release, and the target is opened
    // once, on release.
    EXPECT_EQ(label.FontColor(), ui::clRed);
    QTest::mouseRelease(&label, Qt::LeftButton);
    EXPECT_EQ(label.FontColor(), ui::clBlue);
    EXPECT_EQ(catcher.urls, QStringList({"https://example.org/"}));
    QDesktopServices::unsetUrlHandler("https");
}

TEST(WebLabel, ATargetTheDesktopCannotOpenIsReported) {
    // With no target set, a click reports the error text through OnErrorLoading.
    TWebLabel label;
    QString error;
    label.OnErrorLoading = [&](QObject*, const QString& message) { error = message; };
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(error, "Unable to load browser");
}

TEST(WebLabel, HoverColoursTheTextOnlyWhenEnabled) {
    TWebLabel label;
    int hovers = 0;
    label.OnHover = [&](QObject*) { ++hovers; };
    // Hover is off by default, so this move leaves the text blue and does not count as a hover.
    QTest::mouseMove(&label, QPoint(2, 2));
    EXPECT_EQ(label.FontColor(), ui::clBlue);
    label.SetEnableHover(true);
    // Once hover is enabled, a single move event with no button held turns the text 0x808000 and
    // calls OnHover once.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), label.mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &move);
    EXPECT_EQ(label.FontColor(), 0x808000u);
    EXPECT_EQ(hovers, 1);
}

} // namespace
} // namespace kx

#include "kxpanel_test.moc"
