#include "NebrikShared/Presentation/UI/PresentationToolbarBar.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Presentation/PresentationToolbarModel.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QBoxLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace NebrikShared {

namespace M = PresentationBarMetrics;
using NebrikAnnotation::RGBAColor;
using Placement = AnnotationTooltipGeometry::Placement;

namespace {

constexpr double pillIconPoints = 15;
constexpr double pillLabelPoints = 13;
constexpr int pillIconLabelGap = 5;

QFont pillFont()
{
    QFont font;
    font.setPointSizeF(pillLabelPoints);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The system separator line, across the bar.
class Divider final : public QWidget {
public:
    Divider(const bool& vertical, QWidget* parent) : QWidget(parent), m_vertical(vertical) {}
    QSize sizeHint() const override { return m_vertical ? QSize(M::dividerLength, 1) : QSize(1, M::dividerLength); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), withAlpha(palette().color(QPalette::WindowText), 0.2));
    }

private:
    const bool& m_vertical;
};

}  // namespace

PresentationModePill::PresentationModePill(PresentationToolbarModel& model, AnnotationTooltip& tooltip, QWidget* parent)
    : QWidget(parent), m_model(model), m_tooltip(tooltip)
{
    // The tooltip is read at the moment of the hover.
    BarTooltip::attach(*this, tooltip,
                       [this] { return PresentationToolbarCaptions::modeTooltip(isDrawing(m_model.mode())); });
}

bool PresentationModePill::showsLabel() const
{
    return !m_model.isVertical();
}

QString PresentationModePill::label() const
{
    return showsLabel() ? PresentationToolbarCaptions::modeLabel(isDrawing(m_model.mode())) : QString();
}

QString PresentationModePill::symbol() const
{
    return isDrawing(m_model.mode()) ? QStringLiteral("pencil.tip") : QStringLiteral("cursorarrow");
}

QColor PresentationModePill::fill() const
{
    return isDrawing(m_model.mode()) ? palette().color(QPalette::Highlight)
                                     : withAlpha(palette().color(QPalette::WindowText), 0.1);
}

QColor PresentationModePill::foreground() const
{
    return isDrawing(m_model.mode()) ? QColor(Qt::white) : palette().color(QPalette::WindowText);
}

QSize PresentationModePill::sizeHint() const
{
    const int margin = showsLabel() ? 10 : 7;
    double width = pillIconPoints;
    if (showsLabel())
        width += pillIconLabelGap + QFontMetricsF(pillFont()).horizontalAdvance(label());
    return {int(std::ceil(width)) + 2 * margin, M::pillHeight};
}

void PresentationModePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(pill, fill());
    const int margin = showsLabel() ? 10 : 7;
    const QRectF icon(margin, (height() - pillIconPoints) / 2, pillIconPoints, pillIconPoints);
    SymbolImage::paint(painter, symbol(), icon, foreground());
    if (showsLabel()) {
        painter.setFont(pillFont());
        painter.setPen(foreground());
        painter.drawText(QRectF(icon.right() + pillIconLabelGap, 0, width(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label());
    }
}

void PresentationModePill::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PresentationModePill::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    m_tooltip.cancel();
    if (onClick)
        onClick();
}

PresentationSwatchGroup::PresentationSwatchGroup(PresentationToolbarModel& model, QWidget* parent)
    : QWidget(parent), m_model(model)
{}

int PresentationSwatchGroup::rows() const
{
    const int count = int(PresentationToolbarModel::palette().size());
    return m_model.isVertical() ? (count + 1) / 2 : 1;
}

QList<QPointF> PresentationSwatchGroup::centres() const
{
    const int count = int(PresentationToolbarModel::palette().size());
    const double pitch = M::swatchDiameter + M::swatchGap;
    QList<QPointF> result;
    for (int i = 0; i < count; ++i) {
        const int column = m_model.isVertical() ? i % 2 : i;
        const int row = m_model.isVertical() ? i / 2 : 0;
        const int inRow = m_model.isVertical() ? std::min(2, count - row * 2) : count;
        // Rows are centred across the group; a short last row too.
        const double rowWidth = inRow * M::swatchDiameter + (inRow - 1) * M::swatchGap;
        const double left = (width() - rowWidth) / 2;
        const double top = m_model.isVertical() ? M::swatchGroupMargin : (height() - M::swatchDiameter) / 2;
        result.append(
            QPointF(left + column * pitch + M::swatchDiameter / 2, top + row * pitch + M::swatchDiameter / 2));
    }
    return result;
}

std::optional<int> PresentationSwatchGroup::selectedIndex() const
{
    const qsizetype index = PresentationToolbarModel::palette().indexOf(m_model.color());
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

QSize PresentationSwatchGroup::sizeHint() const
{
    const int count = int(PresentationToolbarModel::palette().size());
    const int across = m_model.isVertical() ? std::min(2, count) : count;
    const double along = across * M::swatchDiameter + (across - 1) * M::swatchGap;
    if (!m_model.isVertical())
        return {int(std::ceil(along)) + 2 * M::swatchGroupMargin, M::buttonSide};
    const double tall = rows() * M::swatchDiameter + (rows() - 1) * M::swatchGap;
    return {std::max(M::buttonSide, int(std::ceil(along))), int(std::ceil(tall)) + 2 * M::swatchGroupMargin};
}

void PresentationSwatchGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<RGBAColor>& palette = PresentationToolbarModel::palette();
    const QList<QPointF> points = centres();
    const std::optional<int> selected = selectedIndex();
    const double r = M::swatchDiameter / 2;
    for (int i = 0; i < points.size(); ++i) {
        const RGBAColor& c = palette[i];
        painter.setPen(QPen(withAlpha(this->palette().color(QPalette::WindowText), 0.35), 1));
        painter.setBrush(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
        painter.drawEllipse(points[i], r, r);
        if (selected == i) {
            painter.setPen(QPen(this->palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(points[i], r + 3, r + 3);
        }
    }
}

void PresentationSwatchGroup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QList<QPointF> points = centres();
    const double half = M::swatchDiameter / 2 + M::swatchHitMargin;
    for (int i = 0; i < points.size(); ++i) {
        const QRectF hit(points[i] - QPointF(half, half), QSizeF(2 * half, 2 * half));
        if (hit.contains(event->position()) && onPick) {
            onPick(PresentationToolbarModel::palette()[i]);
            return;
        }
    }
}

PresentationToolbarBar::PresentationToolbarBar(PresentationToolbarModel& model, PresentationToolbarPorts actions,
                                               AnnotationTooltip& tooltip, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions)), m_tooltip(tooltip)
{
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(M::gap);
    const auto button = [&](const QString& symbol, std::function<void()> action) {
        auto* b = new BarButton(tooltip, this);
        b->setSide(M::buttonSide);
        b->setGlyphScale(1.0);
        b->setSymbol(symbol);
        b->action = std::move(action);
        return b;
    };
    const auto divider = [&] {
        auto* d = new Divider(m_vertical, this);
        m_dividers.append(d);
        return d;
    };

    m_pill = new PresentationModePill(model, tooltip, this);
    m_pill->onClick = [this] {
        if (m_actions.toggleMode)
            m_actions.toggleMode();
    };
    QList<QWidget*> items{m_pill, divider()};
    for (LiveAnnotationTool tool : LiveAnnotationTools::presentationTools()) {
        BarButton* b = button(LiveAnnotationTools::symbol(tool), [this, tool] {
            if (m_actions.selectTool)
                m_actions.selectTool(tool);
        });
        b->setCaption(PresentationToolbarCaptions::tool(tool));
        // A double click on the eraser clears; its clicks still select it.
        if (tool == LiveAnnotationTool::eraser)
            b->installEventFilter(this);
        m_tools.append(b);
        items.append(b);
    }
    items.append(divider());
    m_swatches = new PresentationSwatchGroup(model, this);
    m_swatches->onPick = [this](const RGBAColor& colour) {
        if (m_actions.selectColor)
            m_actions.selectColor(colour);
    };
    items << m_swatches << divider();
    m_undo = button(QStringLiteral("arrow.uturn.backward"), [this] {
        if (m_actions.undo)
            m_actions.undo();
    });
    m_undo->setCaption(PresentationToolbarCaptions::undo());
    items << m_undo << divider();
    m_backdrop = button(QString(), [this] {
        if (m_actions.cycleBackdrop)
            m_actions.cycleBackdrop();
    });
    m_backdrop->setCaption(PresentationToolbarCaptions::backdrop());
    m_magnifier = button(QStringLiteral("plus.magnifyingglass"), [this] {
        if (m_actions.toggleMagnifier)
            m_actions.toggleMagnifier();
    });
    m_magnifier->setCaption(PresentationToolbarCaptions::magnifier());
    m_effects = button(QStringLiteral("sparkles"), [this] {
        if (m_actions.presentEffectsMenu)
            m_actions.presentEffectsMenu(m_effects->window() ? std::optional(BarTooltip::screenRect(*m_effects))
                                                             : std::nullopt);
    });
    m_effects->setCaption(PresentationToolbarCaptions::effects());
    m_snapshot = button(QStringLiteral("camera"), [this] {
        if (m_actions.presentSnapshotMenu)
            m_actions.presentSnapshotMenu(m_snapshot->window() ? std::optional(BarTooltip::screenRect(*m_snapshot))
                                                               : std::nullopt);
    });
    m_snapshot->setCaption(PresentationToolbarCaptions::snapshot());
    m_exit = button(QStringLiteral("xmark"), [this] {
        if (m_actions.close)
            m_actions.close();
    });
    items << m_backdrop << m_magnifier << m_effects << m_snapshot << divider() << m_exit;
    for (QWidget* item : items)
        m_layout->addWidget(item, 0, Qt::AlignCenter);

    const auto refresh = [this] { this->refresh(); };
    for (auto signal : {&PresentationToolbarModel::modeChanged, &PresentationToolbarModel::toolChanged,
                        &PresentationToolbarModel::colorChanged, &PresentationToolbarModel::backdropChanged,
                        &PresentationToolbarModel::magnifierChanged, &PresentationToolbarModel::effectsOnChanged,
                        &PresentationToolbarModel::hasInkChanged, &PresentationToolbarModel::isVerticalChanged,
                        &PresentationToolbarModel::exitHotkeyChanged})
        connect(&model, signal, this, refresh);
    m_vertical = !model.isVertical();  // so that the first refresh lays out
    refresh();
}

BarButton* PresentationToolbarBar::toolButton(LiveAnnotationTool tool) const
{
    return m_tools.value(LiveAnnotationTools::presentationTools().indexOf(tool));
}

void PresentationToolbarBar::applyOrientation()
{
    m_vertical = m_model.isVertical();
    ++m_relayouts;
    m_layout->setDirection(m_vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    BarTooltip::setPlacement(*this, m_vertical ? Placement::beside : Placement::above);
    for (QWidget* d : std::as_const(m_dividers))
        d->setFixedSize(d->sizeHint());
    m_pill->updateGeometry();
    m_swatches->setFixedSize(m_swatches->sizeHint());
}

void PresentationToolbarBar::refresh()
{
    if (m_vertical != m_model.isVertical())
        applyOrientation();
    m_pill->setFixedSize(m_pill->sizeHint());
    m_pill->update();
    for (int i = 0; i < m_tools.size(); ++i)
        m_tools[i]->setActive(LiveAnnotationTools::presentationTools()[i] == m_model.tool());
    m_swatches->update();
    m_undo->setEnabled(m_model.hasInk());
    m_backdrop->setSymbol(LiveAnnotationBackdrops::symbol(m_model.backdrop()));
    m_backdrop->setActive(m_model.backdrop() != LiveAnnotationBackdrop::none);
    m_magnifier->setActive(m_model.magnifier());
    m_effects->setActive(m_model.effectsOn());
    m_exit->setCaption(PresentationToolbarCaptions::exit(m_model.exitHotkey()));
    adjustSize();
}

bool PresentationToolbarBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        watched == toolButton(LiveAnnotationTool::eraser) && m_actions.clear)
        m_actions.clear();
    return QWidget::eventFilter(watched, event);
}

}  // namespace NebrikShared
