#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"

#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

namespace {

using SettingsDrawing::rounded;

constexpr double segmentedSpacing = 3;
constexpr double segmentedPadding = 3;
constexpr double segmentedRadius = 9;
constexpr double segmentedFillOpacity = 0.07;
constexpr double segmentTextSize = 13;
constexpr double segmentHorizontalPadding = 12;
constexpr double segmentVerticalPadding = 7;
constexpr double pillRadius = 7;
constexpr double segmentSeconds = 0.12;

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

}  // namespace

SettingsSegmentedTabsBase::SettingsSegmentedTabsBase(Platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_move(std::make_unique<SettingsFade>(scheduler, [this] { update(); }))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

SettingsSegmentedTabsBase::~SettingsSegmentedTabsBase() = default;

void SettingsSegmentedTabsBase::setTitles(const QStringList& titles)
{
    m_titles = titles;
    updateGeometry();
    update();
}

void SettingsSegmentedTabsBase::setSelectedIndex(int index)
{
    if (index == m_selected)
        return;
    m_previous = m_selected;
    m_selected = index;
    // The pill slides from the old segment to the new one.
    m_move->setTarget(false, 0);
    m_move->setTarget(true, m_previous >= 0 && isVisible() ? segmentSeconds : 0);
    update();
}

QList<QRectF> SettingsSegmentedTabsBase::segmentRects() const
{
    // Measured in the selected weight so that segments keep their width when
    // the selection moves.
    const QFontMetricsF metrics(settingsFont(segmentTextSize, QFont::DemiBold));
    QList<QRectF> rects;
    double x = segmentedPadding;
    for (const QString& title : m_titles) {
        const double width = std::ceil(metrics.horizontalAdvance(title)) + 2 * segmentHorizontalPadding;
        rects.append(QRectF(x, segmentedPadding, width, std::ceil(metrics.height()) + 2 * segmentVerticalPadding));
        x += width + segmentedSpacing;
    }
    return rects;
}

QRectF SettingsSegmentedTabsBase::pillRect() const
{
    const QList<QRectF> rects = segmentRects();
    if (m_selected < 0 || m_selected >= rects.size())
        return {};
    if (m_previous < 0 || m_previous >= rects.size())
        return rects.at(m_selected);
    return lerp(rects.at(m_previous), rects.at(m_selected), m_move->amount());
}

QSize SettingsSegmentedTabsBase::sizeHint() const
{
    const QList<QRectF> rects = segmentRects();
    const QFontMetricsF metrics(settingsFont(segmentTextSize, QFont::DemiBold));
    const double height = std::ceil(metrics.height()) + 2 * segmentVerticalPadding + 2 * segmentedPadding;
    if (rects.isEmpty())
        return QSizeF(2 * segmentedPadding, height).toSize();
    return QSizeF(rects.last().right() + segmentedPadding, height).toSize();
}

void SettingsSegmentedTabsBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    painter.fillPath(rounded(rect(), segmentedRadius), colors.primary(segmentedFillOpacity));
    const QRectF pill = pillRect();
    if (!pill.isEmpty()) {
        painter.fillPath(rounded(pill.translated(0, 0.5).adjusted(-1, -1, 1, 1), pillRadius + 1),
                         colors.accentAt(0.3 * 0.5));
        painter.fillPath(rounded(pill, pillRadius), colors.accent);
    }
    const QList<QRectF> rects = segmentRects();
    const double t = m_move->amount();
    for (int i = 0; i < rects.size(); ++i) {
        const bool selected = i == m_selected;
        painter.setFont(settingsFont(segmentTextSize, selected ? QFont::DemiBold : QFont::Normal));
        QColor color = selected ? QColor(Qt::white) : colors.secondary();
        // The text colour follows the pill: the old segment fades back.
        if (i == m_previous && t < 1) {
            const QColor white(Qt::white);
            const QColor secondary = colors.secondary();
            color = QColor::fromRgbF(float(white.redF() + (secondary.redF() - white.redF()) * t),
                                     float(white.greenF() + (secondary.greenF() - white.greenF()) * t),
                                     float(white.blueF() + (secondary.blueF() - white.blueF()) * t),
                                     float(1 + (secondary.alphaF() - 1) * t));
        }
        painter.setPen(color);
        painter.drawText(rects.at(i), Qt::AlignCenter, m_titles.at(i));
    }
}

void SettingsSegmentedTabsBase::mousePressEvent(QMouseEvent* event)
{
    m_pressed = -1;
    const QList<QRectF> rects = segmentRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects.at(i).contains(event->position()))
            m_pressed = i;
    event->accept();
}

void SettingsSegmentedTabsBase::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = std::exchange(m_pressed, -1);
    const QList<QRectF> rects = segmentRects();
    if (pressed >= 0 && rects.at(pressed).contains(event->position()))
        Q_EMIT segmentClicked(pressed);
    event->accept();
}

}  // namespace NebrikShared
