#include "NebrikShared/Shared/Settings/UI/FixedShortcutHint.h"

#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace NebrikShared {

namespace {

constexpr double hintGlyphSize = 11;
constexpr double bubbleOffset = 18;
constexpr double bubbleHorizontalPadding = 6;
constexpr double bubbleVerticalPadding = 2;
constexpr double hintFadeSeconds = 0.12;

}  // namespace

// The key in a capsule, laid over the row to the right of the glyph; it takes
// no pointer events so the row under it stays usable.
class FixedShortcutHint::Bubble final : public QWidget {
public:
    Bubble(FixedShortcutHint* hint, QWidget* parent) : QWidget(parent), m_hint(hint)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(settingsFont(11, QFont::Medium, true));
        resize(sizeHint());
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSizeF(metrics.horizontalAdvance(KeySymbols::spaced(m_hint->key())) + 2 * bubbleHorizontalPadding,
                      metrics.height() + 2 * bubbleVerticalPadding)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double opacity = m_hint->bubbleOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        const SemanticColors colors = semanticColors(m_hint);
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = capsule.height() / 2;
        QPainterPath path;
        path.addRoundedRect(capsule, radius, radius);
        painter.fillPath(path, colors.secondary(0.14));
        painter.setPen(QPen(colors.secondary(0.22), 1));
        painter.drawPath(path);
        painter.setPen(colors.secondary());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, KeySymbols::spaced(m_hint->key()));
    }

private:
    FixedShortcutHint* m_hint;
};

FixedShortcutHint::FixedShortcutHint(const QString& key, Platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_key(key), m_fade(std::make_unique<SettingsFade>(scheduler, [this] {
        update();
        if (m_bubble) {
            m_bubble->setVisible(m_fade->amount() > 0);
            m_bubble->update();
        }
    }))
{
    setToolTip(L("shortcuts.fixedHint", key));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

FixedShortcutHint::~FixedShortcutHint()
{
    delete m_bubble.data();
}

QWidget* FixedShortcutHint::bubble() const
{
    return m_bubble;
}

double FixedShortcutHint::bubbleOpacity() const
{
    return m_fade->amount();
}

QSize FixedShortcutHint::sizeHint() const
{
    return QSize(int(hintGlyphSize + 3), int(hintGlyphSize + 3));
}

void FixedShortcutHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const SemanticColors colors = semanticColors(this);
    const QColor color = m_hovering ? colors.accent : colors.secondary(0.7);
    const QRectF glyph(QRectF(rect()).center() - QPointF(hintGlyphSize / 2, hintGlyphSize / 2),
                       QSizeF(hintGlyphSize, hintGlyphSize));
    SymbolImage::paint(painter, QStringLiteral("keyboard"), glyph, color);
}

void FixedShortcutHint::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void FixedShortcutHint::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void FixedShortcutHint::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    if (hovering) {
        if (!m_bubble)
            m_bubble = new Bubble(this, window());
        placeBubble();
        m_bubble->raise();
    }
    m_fade->setTarget(hovering, hintFadeSeconds);
}

void FixedShortcutHint::placeBubble()
{
    QWidget* host = m_bubble->parentWidget();
    const QPoint topLeft = mapTo(host, QPoint(int(bubbleOffset), 0));
    const QSize size = m_bubble->sizeHint();
    m_bubble->setGeometry(QRect(QPoint(topLeft.x(), topLeft.y() + (height() - size.height()) / 2), size));
}

}  // namespace NebrikShared
