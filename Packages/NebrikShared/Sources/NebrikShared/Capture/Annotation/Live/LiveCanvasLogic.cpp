#include "LiveCanvasLogic.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/StepBadgeLabel.h"
#include "NebrikShared/Capture/Annotation/Live/LiveInkScaling.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QColorSpace>
#include <QPainter>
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

QImage transparentBase(QSizeF size)
{
    QImage base(pixelSide(size.width()).value_or(1), pixelSide(size.height()).value_or(1),
                QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    base.setColorSpace(QColorSpace::SRgb);
    return base;
}

}  // namespace

LiveCanvasLogic::LiveCanvasLogic(QSizeF size, Platform::Scheduler& clock, PixelBufferPool& pixelBuffers)
    : m_clock(clock)
    , m_size(size)
    , m_history(clock)
    , m_textField(
          [this] {
              if (m_onTextEditingChange)
                  m_onTextEditingChange();
          },
          [this] { redraw(); })
    , m_sizes(clock, fontSize, [this] { redraw(); })
    , m_lifetime(clock, m_document,
                 {[this](bool running) { m_timers.set(LiveCanvasTimer::expiry, running); },
                  [this](const QUuid& id) {
                      const auto* draft = std::get_if<LiveCanvasGesture::Draft>(&m_drag);
                      return (draft && id == draft->id) || m_textField.hiddenElement() == id;
                  },
                  [this](const QSet<QUuid>& expired) {
                      m_selection.remove(expired);
                      documentChanged();
                      redraw();
                  },
                  [this] { redraw(); }})
    , m_drafting([this](bool running) { m_timers.set(LiveCanvasTimer::bendAnimation, running); })
    , m_laser(clock, {[this](bool running) { m_timers.set(LiveCanvasTimer::laser, running); }, [this] { redraw(); }})
{
    m_document.base = transparentBase(size);
    m_mosaic = std::make_unique<MosaicEngine>(m_document.base, pixelBuffers);
}

LiveCanvasLogic::~LiveCanvasLogic() = default;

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
    m_laser.clear();
    QList<AnnotationElement> elements = m_document.elements;
    for (AnnotationElement& element : elements)
        element = LiveInkScaling::rescaled(element, old, QSizeF(*width, *height));
    m_document = AnnotationDocument{transparentBase(QSizeF(*width, *height)), 1, std::nullopt, elements};
    m_mosaic = std::make_unique<MosaicEngine>(m_document.base, m_mosaic->pool());
    m_history.forget();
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

void LiveCanvasLogic::clearSelection()
{
    if (!hasSelection())
        return;
    m_selection.clear();
    redraw();
}

void LiveCanvasLogic::redraw() const
{
    if (onRedraw)
        onRedraw();
}

void LiveCanvasLogic::documentChanged() const
{
    if (m_onDocumentChange)
        m_onDocumentChange();
}

AnnotationStyle LiveCanvasLogic::currentStyle(LiveAnnotationTool tool) const
{
    AnnotationStyle style = AnnotationStyle::defaults();
    style.strokeColor = m_currentColor;
    const std::optional<double> pending = m_sizes.pendingSize(tool);
    style.lineWidth = pending.value_or(LiveAnnotationTools::defaultLineWidth(tool));
    style.fontSize = LiveToolSizes::measuredByFont(tool) && pending ? *pending : fontSize;
    if (tool == LiveAnnotationTool::arrow)
        style.outline = true;
    return style;
}

void LiveCanvasLogic::setColor(const RGBAColor& color)
{
    m_currentColor = color;
    const QList<QUuid> selection = m_selection.existing(m_document.elements);
    if (selection.isEmpty())
        return;
    m_history.record(m_document.snapshot());
    for (const QUuid& id : selection)
        if (AnnotationElement* element = mutableElement(id)) {
            element->style.strokeColor = color;
            m_history.markChanged();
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

void LiveCanvasLogic::paint(QPainter& painter, QImage& laserLayer)
{
    const auto* erase = std::get_if<LiveCanvasGesture::Erase>(&m_drag);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    m_inkPicture.paint(painter, m_document, *m_mosaic, m_size, m_textField.hiddenElement(),
                       erase ? erase->pending : QSet<QUuid>());
    painter.restore();
    chrome().paint(painter);
    m_laser.paint(painter, laserLayer, m_currentColor.toQColor());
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
