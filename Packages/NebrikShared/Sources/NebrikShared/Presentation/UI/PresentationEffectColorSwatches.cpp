#include "NebrikShared/Presentation/UI/PresentationEffectColorSwatches.h"

#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QHBoxLayout>
#include <QPainter>

namespace NebrikShared {

namespace {

QString capitalised(const QString& word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

}  // namespace

PresentationEffectColorSwatch::PresentationEffectColorSwatch(RecordingEffectColor::Value value, QWidget* parent)
    : QAbstractButton(parent), m_value(value)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The colour's own word, as the colour is shown rather than named.
    setToolTip(capitalised(RecordingEffectColor::rawValue(value)));
    setAccessibleName(toolTip());
}

void PresentationEffectColorSwatch::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

double PresentationEffectColorSwatch::outlineOpacity() const
{
    return m_value == RecordingEffectColor::Value::white ? 0.25 : 0.12;
}

bool PresentationEffectColorSwatch::hitButton(const QPoint& pos) const
{
    const QPointF offset = QPointF(pos) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= (side / 2.0) * (side / 2.0);
}

void PresentationEffectColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    const QPointF centre = QRectF(rect()).center();
    const double r = face / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(RecordingEffectColor::color(m_value));
    painter.drawEllipse(centre, r, r);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.primary(outlineOpacity()), 1));
    painter.drawEllipse(centre, r - 0.5, r - 0.5);
    if (m_selected) {
        painter.setPen(QPen(colors.accent, 2));
        painter.drawEllipse(centre, side / 2.0 - 1, side / 2.0 - 1);
    }
}

PresentationEffectColorSwatches::PresentationEffectColorSwatches(
    RecordingEffectColor::Value selection, std::function<void(RecordingEffectColor::Value)> changed, QWidget* parent)
    : QWidget(parent), m_selection(selection), m_changed(std::move(changed))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(8);
    for (RecordingEffectColor::Value value : RecordingEffectColor::allCases()) {
        auto* swatch = new PresentationEffectColorSwatch(value, this);
        swatch->setSelected(value == selection);
        connect(swatch, &QAbstractButton::clicked, this, [this, value] { choose(value); });
        layout->addWidget(swatch, 0, Qt::AlignVCenter);
        m_swatches.append(swatch);
    }
}

void PresentationEffectColorSwatches::choose(RecordingEffectColor::Value value)
{
    m_selection = value;
    for (PresentationEffectColorSwatch* swatch : m_swatches)
        swatch->setSelected(swatch->value() == value);
    if (m_changed)
        m_changed(value);
}

}  // namespace NebrikShared
