// The hint panel as drawn: sized by its content, dark and rounded, the lit
// mode chip brighter than the others, and never in the way of a click.
#include "NebrikShared/Capture/Screenshot/UI/ScreenshotHintPanelView.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "TestSupport/TestSupport.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Mode = RegionSelectionHandler::Mode;

namespace {

double luminance(QRgb c)
{
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// The panel over a white overlay, as shown once faded in.
QImage shown(QWidget& overlay, ScreenshotHintPanelView& panel)
{
    panel.setOrigin(QPointF(24, 24));
    panel.fadeTo(1, 0.01, {});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return panel.alpha() == 1.0; }));
    return overlay.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(ScreenshotHintPanelView, DrawsADarkPanelWithTheLitChipBrighterAndLetsClicksThrough)
{
    LocalizationManager::shared().apply(AppLanguage::en);
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    QWidget overlay;
    overlay.resize(800, 600);
    overlay.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    overlay.setPalette(palette);
    ScreenshotHintPanelView panel(&overlay, [] { return 600.0; });
    overlay.show();

    panel.apply(HintPanelContent::content(HintPanelState::idle(Mode::annotate)));
    const QSizeF size = panel.size();
    EXPECT_EQ(size, panel.layout().size);
    EXPECT_EQ(panel.layout().chipRects.size(), 7);
    EXPECT_GT(size.width(), 200);
    // Placed by its bottom-left corner in y-up overlay points.
    const QImage image = shown(overlay, panel);
    EXPECT_EQ(panel.geometry().bottomLeft(), QPoint(24, 600 - 24 - 1));

    // Dark at its middle left, rounded corners leaving the overlay's white.
    const QRect r = panel.geometry();
    EXPECT_LT(luminance(image.pixel(r.left() + 6, r.center().y())), 90);
    EXPECT_GT(luminance(image.pixel(r.topLeft())), 200);
    EXPECT_GT(luminance(image.pixel(r.bottomRight())), 200);

    // The lit chip (screenshot, the first) has a lighter fill than an unlit one.
    const auto chipFill = [&](int i) {
        const QRectF up = panel.layout().chipRects[i];
        // A point inside the chip's rounded fill, left of its glyph.
        const QPoint at(r.left() + int(up.left()) + 3, r.top() + int(size.height() - up.center().y()));
        return luminance(image.pixel(at));
    };
    EXPECT_GT(chipFill(0), chipFill(2) + 15);

    // Clicks reach the overlay beneath.
    EXPECT_EQ(overlay.childAt(r.center()), nullptr);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TransparentForMouseEvents));

    // Without chips and rows: only the title and the footer.
    panel.apply(HintPanelContent{QStringLiteral("Adjust"), {}, std::nullopt});
    EXPECT_TRUE(panel.layout().chipRects.isEmpty());
    EXPECT_LT(panel.size().height(), size.height());
    BuildTarget::setCurrentForTesting(std::nullopt);
}
