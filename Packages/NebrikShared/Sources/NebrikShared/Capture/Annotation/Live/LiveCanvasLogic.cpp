#include "LiveCanvasLogic.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/StepBadgeLabel.h"
#include "NebrikShared/Presentation/PresentationLayout.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QColorSpace>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <limits>

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {

// Rounded halves away from zero, at least 1; nothing when not finite or too large.
std::optional<int> pixelSide(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value);
    if (rounded > double(std::numeric_limits<int>::max() / 8))
        return std::nullopt;
    return std::max(1, int(rounded));
}

QColor accentColor(double alpha)
{
    QColor color = QGuiApplication::palette().color(QPalette::Highlight);
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

double LiveCanvasLogic::timerInterval(LiveCanvasTimer timer)
{
    return timer == LiveCanvasTimer::expiry ? 0.05 : 1.0 / 60;
}

LiveCanvasLogic::LiveCanvasLogic(QSizeF size, Platform::Scheduler& clock, PixelBufferPool& pixelBuffers)
    : m_clock(clock), m_size(size)
{
    m_document.base = transparentBase(size);
    m_mosaic = std::make_unique<MosaicEngine>(m_document.base, pixelBuffers);
}

LiveCanvasLogic::~LiveCanvasLogic()
{
    m_wheelCommit.cancel();
    m_sizeHintTick.cancel();
}

QImage LiveCanvasLogic::transparentBase(QSizeF size)
{
    QImage base(pixelSide(size.width()).value_or(1), pixelSide(size.height()).value_or(1),
                QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    base.setColorSpace(QColorSpace::SRgb);
    return base;
}

void LiveCanvasLogic::resizeCanvas(QSizeF size)
{
    const std::optional<int> width = pixelSide(size.width());
    const std::optional<int> height = pixelSide(size.height());
    if (!width || !height)
        return;
    const QSizeF old = m_document.pixelSize();
    m_size = size;
    if (QSizeF(*width, *height) == old)
        return;
    clearLaser();
    QList<AnnotationElement> elements = m_document.elements;
    for (AnnotationElement& element : elements)
        element = PresentationLayout::rescaled(element, old, QSizeF(*width, *height));
    m_document = AnnotationDocument{transparentBase(QSizeF(*width, *height)), 1, std::nullopt, elements};
    m_mosaic = std::make_unique<MosaicEngine>(m_document.base, m_mosaic->pool());
    m_undo = UndoStack(100);
    redraw();
}

const AnnotationElement* LiveCanvasLogic::element(const QUuid& id) const
{
    for (const AnnotationElement& element : m_document.elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

AnnotationElement* LiveCanvasLogic::mutableElement(const QUuid& id)
{
    for (AnnotationElement& element : m_document.elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

QList<QUuid> LiveCanvasLogic::allSelectedIDs() const
{
    QList<QUuid> ids(m_coSelectedIDs.cbegin(), m_coSelectedIDs.cend());
    if (m_selectedID && !m_coSelectedIDs.contains(*m_selectedID))
        ids.append(*m_selectedID);
    return ids;
}

void LiveCanvasLogic::clearSelection()
{
    if (!hasSelection())
        return;
    m_selectedID.reset();
    m_coSelectedIDs.clear();
    redraw();
}

void LiveCanvasLogic::redraw() const
{
    if (onRedraw)
        onRedraw();
}

void LiveCanvasLogic::documentChanged() const
{
    if (onDocumentChange)
        onDocumentChange();
}

void LiveCanvasLogic::setTimer(LiveCanvasTimer timer, bool running)
{
    bool& current = m_timers[std::size_t(timer)];
    if (current == running)
        return;
    current = running;
    if (onTimerChange)
        onTimerChange(timer, running);
}

bool LiveCanvasLogic::isTimerRunning(LiveCanvasTimer timer) const
{
    return m_timers[std::size_t(timer)];
}

AnnotationStyle LiveCanvasLogic::currentStyle(LiveAnnotationTool tool) const
{
    AnnotationStyle style = AnnotationStyle::defaults();
    style.strokeColor = m_currentColor;
    const auto pending = m_pendingSizes.find(tool);
    const bool textLike = tool == LiveAnnotationTool::text || tool == LiveAnnotationTool::step;
    style.lineWidth = pending != m_pendingSizes.end() ? pending->second : LiveAnnotationTools::defaultLineWidth(tool);
    style.fontSize = textLike && pending != m_pendingSizes.end() ? pending->second : fontSize;
    if (tool == LiveAnnotationTool::arrow)
        style.outline = true;
    return style;
}

void LiveCanvasLogic::setColor(const RGBAColor& color)
{
    m_currentColor = color;
    const QList<QUuid> selection = liveSelection();
    if (selection.isEmpty())
        return;
    recordUndo();
    for (const QUuid& id : selection)
        if (AnnotationElement* element = mutableElement(id)) {
            element->style.strokeColor = color;
            m_gestureChanged = true;
        }
    redraw();
}

QString LiveCanvasLogic::nextStepLabel() const
{
    QStringList labels;
    for (const AnnotationElement& element : m_document.elements)
        if (element.kind.is(AnnotationKindCase::stepBadge))
            labels.append(element.kind.string() ? *element.kind.string() : QString());
    if (labels.isEmpty())
        return QStringLiteral("1");
    const QString& last = labels.last();
    const bool digits = std::all_of(last.cbegin(), last.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        return StepBadgeLabel::next(last);
    qint64 largest = 0;
    bool any = false;
    for (const QString& label : labels) {
        bool ok = false;
        const qint64 value = label.toLongLong(&ok);
        if (ok && (!any || value > largest)) {
            largest = value;
            any = true;
        }
    }
    return QString::number(any ? largest + 1 : 1);
}

QList<PlacedHandle> LiveCanvasLogic::liveHandles(const AnnotationElement& element)
{
    if (element.kind.is(AnnotationKindCase::text)) {
        const QRectF box = ElementBounds::visualBox(element).adjusted(-8, -8, 8, 8);
        return {{Handle::box(RectHandle::topLeft), box.topLeft()},
                {Handle::box(RectHandle::topRight), box.topRight()},
                {Handle::box(RectHandle::bottomLeft), box.bottomLeft()},
                {Handle::box(RectHandle::bottomRight), box.bottomRight()}};
    }
    QList<PlacedHandle> handles = HandleLayout::handles(element);
    if (!element.kind.is(AnnotationKindCase::stepBadge))
        handles.removeIf([](const PlacedHandle& placed) { return placed.handle.type == Handle::Type::leaderSpawn; });
    return handles;
}

LiveCanvasLogic::Chrome LiveCanvasLogic::chrome() const
{
    Chrome chrome;
    const bool withHandles = m_coSelectedIDs.isEmpty();
    for (const QUuid& id : allSelectedIDs()) {
        const AnnotationElement* element = this->element(id);
        if (!element)
            continue;
        if (const auto* path = element->geometry.asPath()) {
            // Strokes show where they begin and end, nothing else.
            if (!path->points.isEmpty())
                chrome.handleDots << path->points.first() << path->points.last();
            continue;
        }
        if (const auto* rect = element->geometry.asRect())
            chrome.dashedFrames.append(rect->rect.normalized().adjusted(-3, -3, 3, 3));
        if (element->kind.is(AnnotationKindCase::text))
            chrome.dashedFrames.append(ElementBounds::visualBox(*element).adjusted(-8, -8, 8, 8));
        if (withHandles) {
            for (const PlacedHandle& placed : liveHandles(*element))
                if (placed.handle.type != Handle::Type::cornerRadius)
                    chrome.handleDots.append(placed.point);
        } else if (const auto* segment = element->geometry.asSegment()) {
            chrome.handleDots << segment->from << segment->to;
        }
    }
    const auto drawn = [](const std::optional<QRectF>& rect) {
        return rect && (rect->width() > 1 || rect->height() > 1) ? rect : std::nullopt;
    };
    chrome.eraseMarquee = drawn(m_eraseMarquee);
    chrome.selectionMarquee = drawn(m_marqueeRect);
    return chrome;
}

void LiveCanvasLogic::paint(QPainter& painter, QImage& laserLayer)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintInk(painter);
    const Chrome chrome = this->chrome();
    const auto dashedPen = [](QColor color) {
        QPen pen(color, 1);
        pen.setDashPattern({4, 3});
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };
    const auto marquee = [&](const std::optional<QRectF>& rect, QColor stroke, QColor fill) {
        if (!rect)
            return;
        painter.setPen(dashedPen(stroke));
        painter.setBrush(fill);
        painter.drawRect(*rect);
    };
    QColor secondary(0, 0, 0, 128);
    QColor secondaryFill = secondary;
    secondaryFill.setAlphaF(0.08f);
    marquee(chrome.eraseMarquee, secondary, secondaryFill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(dashedPen(accentColor(0.9)));
    for (const QRectF& frame : chrome.dashedFrames)
        painter.drawRect(frame);
    painter.setPen(QPen(accentColor(1), 1.5));
    painter.setBrush(Qt::white);
    for (const QPointF& dot : chrome.handleDots)
        painter.drawEllipse(QRectF(dot.x() - 3.5, dot.y() - 3.5, 7, 7));
    marquee(chrome.selectionMarquee, accentColor(0.9), accentColor(0.08));
    painter.restore();
    paintLaser(painter, laserLayer);
}

void LiveCanvasLogic::paintInk(QPainter& painter)
{
    // The field shows the text being typed in place of the element's own.
    const std::optional<QUuid> hidden = m_textEditing ? m_textEditing->elementID : std::nullopt;
    if (hidden) {
        AnnotationRenderer::drawElements(m_document, painter, *m_mosaic, false, hidden);
        return;
    }
    if (!m_erasePending.isEmpty()) {
        AnnotationDocument dimmed = m_document;
        for (AnnotationElement& element : dimmed.elements)
            if (m_erasePending.contains(element.id))
                element.style.opacity /= 2;
        AnnotationRenderer::drawElements(dimmed, painter, *m_mosaic);
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (m_size * ratio).toSize().expandedTo(QSize(1, 1));
    // Comparing lists that still share their data costs nothing.
    const bool pictureFits = m_inkPicture.size() == pixels && m_inkPicture.devicePixelRatio() == ratio;
    if (!pictureFits || !m_inkPictureElements || *m_inkPictureElements != m_document.elements) {
        // Ink that changes from frame to frame (a drag) is drawn straight
        // through; the picture is made once it holds still for a frame.
        if (!m_lastDirectElements || *m_lastDirectElements != m_document.elements) {
            m_lastDirectElements = m_document.elements;
            AnnotationRenderer::drawElements(m_document, painter, *m_mosaic);
            return;
        }
        if (m_inkPicture.size() != pixels)
            m_inkPicture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_inkPicture.setDevicePixelRatio(ratio);
        m_inkPicture.fill(Qt::transparent);
        QPainter ink(&m_inkPicture);
        ink.setRenderHint(QPainter::Antialiasing);
        AnnotationRenderer::drawElements(m_document, ink, *m_mosaic);
        m_inkPictureElements = m_document.elements;
    }
    painter.drawImage(QPointF(0, 0), m_inkPicture);
}

std::optional<QImage> LiveCanvasLogic::renderInk(double scale)
{
    const std::optional<int> width = pixelSide(scale * m_size.width());
    const std::optional<int> height = pixelSide(scale * m_size.height());
    if (!width || !height)
        return std::nullopt;
    QImage image(*width, *height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    AnnotationRenderer::drawElements(m_document, painter, *m_mosaic);
    painter.end();
    return image;
}

}  // namespace NebrikShared
