#include "NebrikShared/Shared/Settings/UI/SettingsGroupCard.h"

#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

namespace {

constexpr double highlightStrokeWidth = 2;
constexpr double highlightStrokeOpacity = 0.9;
constexpr double highlightFillOpacity = 0.08;
constexpr double highlightSeconds = 0.25;

QPainterPath cardShape(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, M::cardCornerRadius, M::cardCornerRadius);
    return path;
}

}  // namespace

// The border and the lit outline, over the rows.
class SettingsGroupCard::Overlay final : public QWidget {
public:
    explicit Overlay(SettingsGroupCard* card) : QWidget(card), m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const SemanticColors colors = semanticColors(m_card);
        painter.setPen(QPen(colors.primary(M::cardBorderOpacity), 1));
        painter.drawPath(cardShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
        const double lit = m_card->highlightAmount();
        if (lit > 0) {
            painter.setPen(QPen(colors.accentAt(highlightStrokeOpacity * lit), highlightStrokeWidth));
            painter.drawPath(cardShape(QRectF(rect()).adjusted(1, 1, -1, -1)));
        }
    }

private:
    SettingsGroupCard* m_card;
};

SettingsGroupCard::SettingsGroupCard(QWidget* parent)
    : QWidget(parent), m_rows(new QVBoxLayout(this)), m_overlay(new Overlay(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

SettingsGroupCard::~SettingsGroupCard() = default;

void SettingsGroupCard::addRow(QWidget* row)
{
    m_rows->addWidget(row);
    m_overlay->raise();
}

void SettingsGroupCard::setAnchorHighlight(std::optional<SettingsAnchor> anchor, SettingsNavigator* navigator)
{
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    m_anchor = anchor;
    m_navigator = anchor ? navigator : nullptr;
    // The highlight fades on the navigator's clock, made with the first one.
    if (m_navigator && !m_highlight)
        m_highlight = std::make_unique<SettingsFade>(m_navigator->scheduler(), [this] {
            update();
            m_overlay->update();
        });
    if (m_navigator)
        connect(m_navigator, &SettingsNavigator::highlightedAnchorChanged, this, &SettingsGroupCard::followNavigator);
    followNavigator();
}

bool SettingsGroupCard::isLit() const
{
    return m_anchor && m_navigator && m_navigator->highlightedAnchor() == m_anchor;
}

double SettingsGroupCard::highlightAmount() const
{
    return m_highlight ? m_highlight->amount() : 0;
}

void SettingsGroupCard::followNavigator()
{
    if (!m_highlight)
        return;
    const bool lit = isLit();
    // Lighting up takes a quarter of a second; the flash's end fades out slower.
    m_highlight->setTarget(lit, lit ? highlightSeconds : SettingsNavigator::flashFadeSeconds,
                           lit ? SettingsFade::Curve::easeInOut : SettingsFade::Curve::easeOut);
}

void SettingsGroupCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    const QPainterPath shape = cardShape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(shape, colors.controlBackground());
    const double lit = highlightAmount();
    if (lit > 0)
        painter.fillPath(shape, colors.accentAt(highlightFillOpacity * lit));
}

void SettingsGroupCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

}  // namespace NebrikShared
