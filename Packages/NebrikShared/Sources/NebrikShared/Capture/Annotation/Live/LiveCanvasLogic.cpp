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

class LiveCanvasLogic::DocumentAccess final : public LiveCanvasDocumentAccess {
public:
    explicit DocumentAccess(LiveCanvasLogic& canvas) : m_canvas(canvas) {}

    AnnotationDocument& document() override { return m_canvas.m_document; }
    QSizeF canvasSize() const override { return m_canvas.m_size; }
    LiveCanvasHistory& history() override { return m_canvas.m_history; }
    LiveSelection& selection() override { return m_canvas.m_selection; }
    LiveTextField& textField() override { return m_canvas.m_textField; }
    LiveInkLifetime& lifetime() override { return m_canvas.m_lifetime; }
    LiveToolSizes& sizes() override { return m_canvas.m_sizes; }
    LiveLaserTrail& laser() override { return m_canvas.m_laser; }

    bool drawingEnabled() const override { return m_canvas.drawingEnabled; }
    LiveAnnotationTool tool() const override { return m_canvas.tool; }
    bool selectionRequiresCommand() const override { return m_canvas.selectionRequiresCommand; }
    double fontSize() const override { return m_canvas.fontSize; }
    RGBAColor currentColor() const override { return m_canvas.m_currentColor; }
    AnnotationStyle currentStyle(LiveAnnotationTool tool) const override { return m_canvas.currentStyle(tool); }
    QString nextStepLabel() const override { return m_canvas.nextStepLabel(); }

    std::optional<QString> typedText() const override
    {
        return m_canvas.typedText ? std::optional<QString>(m_canvas.typedText()) : std::nullopt;
    }
    void commitTextEditing() override { m_canvas.commitTextEditing(); }

    void redraw() override
    {
        if (m_canvas.onRedraw)
            m_canvas.onRedraw();
    }
    void documentChanged() override
    {
        if (m_canvas.m_onDocumentChange)
            m_canvas.m_onDocumentChange();
    }

private:
    LiveCanvasLogic& m_canvas;
};

LiveCanvasLogic::LiveCanvasLogic(QSizeF size, Platform::Scheduler& clock, PixelBufferPool& pixelBuffers)
    : m_clock(clock)
    , m_size(size)
    , m_access(std::make_unique<DocumentAccess>(*this))
    , m_history(clock)
    , m_textField(
          [this] {
              if (m_onTextEditingChange)
                  m_onTextEditingChange();
          },
          [this] { m_access->redraw(); })
    , m_sizes(clock, fontSize, [this] { m_access->redraw(); })
    , m_lifetime(clock, m_document,
                 {[this](bool running) { m_timers.set(LiveCanvasTimer::expiry, running); },
                  [this](const QUuid& id) { return m_pointer.draftID() == id || m_textField.hiddenElement() == id; },
                  [this](const QSet<QUuid>& expired) {
                      m_selection.remove(expired);
                      m_access->documentChanged();
                      m_access->redraw();
                  },
                  [this] { m_access->redraw(); }})
    , m_pointer(*m_access, [this](bool running) { m_timers.set(LiveCanvasTimer::bendAnimation, running); })
    , m_commands(*m_access)
    , m_laser(clock,
              {[this](bool running) { m_timers.set(LiveCanvasTimer::laser, running); }, [this] { m_access->redraw(); }})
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
    m_access->redraw();
}

const AnnotationElement* LiveCanvasLogic::element(const QUuid& id) const
{
    for (const AnnotationElement& element : m_document.elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

void LiveCanvasLogic::clearSelection()
{
    m_access->clearSelection();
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
        if (AnnotationElement* element = m_access->element(id)) {
            element->style.strokeColor = color;
            m_history.markChanged();
        }
    m_access->redraw();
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
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    m_inkPicture.paint(painter, m_document, *m_mosaic, m_size, m_textField.hiddenElement(), m_pointer.pendingErase());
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
