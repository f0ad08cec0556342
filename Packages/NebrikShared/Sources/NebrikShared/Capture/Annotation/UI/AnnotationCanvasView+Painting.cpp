// The draw pass of the annotation canvas: background, checkerboard, the
// document through the renderer, and the chrome in view points over it.
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "NebrikShared/Capture/Annotation/AnnotationCanvasSlowDrawReport.h"
#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasChrome.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasCursors.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"

#include "NebrikAnnotation/AnnotationRenderer.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {

constexpr double checkerSide = 22;

// One 22-point tile: two 11-point squares of grey at 12 %.
const QPixmap& checkerTile(double ratio)
{
    static QPixmap tile;
    static double tileRatio = 0;
    if (tile.isNull() || tileRatio != ratio) {
        const int side = int(std::ceil(checkerSide * ratio));
        tile = QPixmap(side, side);
        tile.setDevicePixelRatio(ratio);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.12f);
        painter.fillRect(QRectF(0, 0, 11, 11), grey);
        painter.fillRect(QRectF(11, 11, 11, 11), grey);
        tileRatio = ratio;
    }
    return tile;
}

double clockSeconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

void AnnotationCanvasView::paintEvent(QPaintEvent* event)
{
    const double start = clockSeconds();
    QPainter painter(this);
    const QRegion region = event->region();
    painter.setClipRegion(region);
    painter.fillRect(rect(), palette().color(QPalette::Window));

    const QRectF content = m_logic.mapping().contentRect();
    const double scale = m_logic.mapping().imageScale();
    const QRectF visible = content.intersected(QRectF(region.boundingRect()));
    if (visible.width() > 0 && visible.height() > 0) {
        // Tiles keep 22 points on screen at any zoom, anchored at the image's corner.
        const QPointF offset(std::fmod(visible.x() - content.x(), checkerSide),
                             std::fmod(visible.y() - content.y(), checkerSide));
        painter.save();
        painter.setClipRect(visible, Qt::IntersectClip);
        painter.drawTiledPixmap(visible, checkerTile(devicePixelRatioF()), offset);
        painter.restore();
    }

    const AnnotationDocument& document = m_editor.document();
    painter.save();
    painter.translate(content.topLeft());
    painter.scale(scale, scale);
    const bool hideWatermarkTile =
        m_logic.inlineOpen() && m_logic.inlineKind() == AnnotationCanvasLogic::InlineKind::watermark;
    std::optional<QUuid> hideContent;
    if (m_logic.inlineOpen())
        hideContent = m_editor.textField().editingBadge() ? m_editor.textField().editingBadge()
                                                          : m_editor.textField().editingText();
    AnnotationRenderer::draw(document, painter, m_editor.mosaic(), hideWatermarkTile, hideContent);
    painter.restore();
    if (m_field->isOpen())
        m_field->paint(painter, palette().color(QPalette::Highlight).lighter(130));

    paintChrome(painter);
    painter.end();
    reportSlowPass(start);
}

void AnnotationCanvasView::paintChrome(QPainter& painter)
{
    const QColor accent = palette().color(QPalette::Highlight);
    const AnnotationCanvasChrome chrome(m_logic, accent);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_logic.isCropRegionMode())
        chrome.drawCropAffordance(painter);
    chrome.drawHover(painter);
    chrome.drawSelection(painter);
    chrome.drawDraftEffectBorder(painter);
    chrome.drawMarquee(painter);
    if (m_readoutText)
        chrome.drawOpacityReadout(painter, *m_readoutText, m_readoutAt);
    if (m_chromeCursor && m_cursors && rect().contains(m_pointer.toPoint())) {
        const AnnotationCanvasCursors::Image image = m_cursors->image(*m_chromeCursor);
        painter.drawPixmap(m_pointer - image.hotSpot, image.pixmap);
    }
}

void AnnotationCanvasView::reportSlowPass(double startSeconds) const
{
    static AnnotationCanvasSlowDrawReport report(&TranslationDiagnostics::write);
    report.report(clockSeconds() - startSeconds, m_editor.document().elements);
}

}  // namespace NebrikShared
