#include "NebrikShared/Capture/Recording/RecordingEffectsScene.h"

#include "NebrikAnnotation/RGBAColor.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace NebrikShared {

namespace {

constexpr double frameInterval = 1.0 / 60;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QRectF ringBounds(QPointF centre)
{
    const double r = RecordingEffectsScene::ringRadius + RecordingEffectsScene::ringLineWidth;
    return QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
}

}  // namespace

RecordingEffectsScene::RecordingEffectsScene(Platform::Scheduler& scheduler,
                                             std::function<double(const QString&)> textWidth)
    : m_scheduler(scheduler)
    , m_textWidth(std::move(textWidth))
    , m_highlight(NebrikAnnotation::RGBAColor::yellowColor().toQColor())
{
    if (!m_textWidth)
        m_textWidth = [](const QString& text) { return QFontMetricsF(pillFont()).horizontalAdvance(text); };
}

RecordingEffectsScene::~RecordingEffectsScene()
{
    m_fadeTimer.cancel();
    m_frameTimer.cancel();
}

QFont RecordingEffectsScene::pillFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    return font;
}

void RecordingEffectsScene::dirty(const QRectF& rect)
{
    if (onDirty && !rect.isEmpty())
        onDirty(rect);
}

void RecordingEffectsScene::setHighlight(QColor color)
{
    m_highlight = color;
    if (m_spotlightVisible)
        dirty(discRect(m_spotlight));
}

QRectF RecordingEffectsScene::discRect(QPointF centre)
{
    return QRectF(centre.x() - discRadius, centre.y() - discRadius, 2 * discRadius, 2 * discRadius);
}

void RecordingEffectsScene::updateSpotlight(QPointF at, bool visible)
{
    if (visible == m_spotlightVisible && (!visible || at == m_spotlight))
        return;
    if (m_spotlightVisible)
        dirty(discRect(m_spotlight));
    m_spotlightVisible = visible;
    m_spotlight = at;
    if (visible)
        dirty(discRect(at));
}

void RecordingEffectsScene::hideSpotlight()
{
    if (m_spotlightVisible)
        dirty(discRect(m_spotlight));
    m_spotlightVisible = false;
}

double RecordingEffectsScene::ringScale(double age)
{
    const double t = std::clamp(age / ringAnimation, 0.0, 1.0);
    const double eased = 1 - (1 - t) * (1 - t);
    return 0.25 + 0.75 * eased;
}

double RecordingEffectsScene::ringOpacity(double age)
{
    if (age >= ringAnimation)
        return 0;
    const double t = std::clamp(age / ringAnimation, 0.0, 1.0);
    const double eased = 1 - (1 - t) * (1 - t);
    return 0.85 * (1 - eased);
}

void RecordingEffectsScene::ripple(QPointF at)
{
    m_rings.append({at, m_highlight, m_scheduler.uptime()});
    dirty(ringBounds(at));
    scheduleFrame();
}

void RecordingEffectsScene::showKeyCombo(const QString& label, bool isPlainChar)
{
    const bool extends = isPlainChar && m_pillIsRun && m_pillState == PillState::shown &&
                         m_pillText.toUcs4().size() <= pillRunLength - 1;
    m_pillText = extends ? m_pillText + label : label;
    m_pillIsRun = isPlainChar;
    m_fadeTimer.cancel();
    const QRectF before = m_pillState == PillState::hidden ? QRectF() : m_pillFrame;
    const double width = std::max(pillMinimumWidth, m_textWidth(m_pillText) + pillPadding);
    m_pillFrame =
        QRectF(m_size.width() / 2 - width / 2, m_size.height() - pillBottomGap - pillHeight, width, pillHeight);
    m_pillState = PillState::shown;
    dirty(before.united(m_pillFrame));
    m_fadeTimer = m_scheduler.after(pillShowing, [this] { fadePill(); });
}

void RecordingEffectsScene::fadePill()
{
    m_pillState = PillState::fading;
    m_fadeBegan = m_scheduler.uptime();
    dirty(m_pillFrame);
    scheduleFrame();
}

void RecordingEffectsScene::hideKeyPill()
{
    m_fadeTimer.cancel();
    if (m_pillState != PillState::hidden)
        dirty(m_pillFrame);
    m_pillState = PillState::hidden;
}

double RecordingEffectsScene::pillOpacity() const
{
    switch (m_pillState) {
    case PillState::hidden: return 0;
    case PillState::shown: return 1;
    case PillState::fading: break;
    }
    return std::clamp(1 - (m_scheduler.uptime() - m_fadeBegan) / pillFade, 0.0, 1.0);
}

void RecordingEffectsScene::reset()
{
    hideSpotlight();
    hideKeyPill();
}

void RecordingEffectsScene::scheduleFrame()
{
    if (m_frameTimer.isValid())
        return;
    m_frameTimer = m_scheduler.after(frameInterval, [this] {
        m_frameTimer = {};
        frame();
    });
}

void RecordingEffectsScene::frame()
{
    const double now = m_scheduler.uptime();
    // Each ring is painted until it is gone, and once more where it was.
    markRings();
    m_rings.erase(std::remove_if(m_rings.begin(), m_rings.end(),
                                 [now](const Ring& ring) { return now - ring.born >= ringLifetime; }),
                  m_rings.end());
    if (m_pillState == PillState::fading) {
        dirty(m_pillFrame);
        if (now - m_fadeBegan >= pillFade)
            m_pillState = PillState::hidden;
    }
    if (!m_rings.isEmpty() || m_pillState == PillState::fading)
        scheduleFrame();
}

void RecordingEffectsScene::markRings()
{
    for (const Ring& ring : m_rings)
        dirty(ringBounds(ring.centre));
}

void RecordingEffectsScene::paint(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_spotlightVisible) {
        QRadialGradient gradient(m_spotlight, discRadius);
        gradient.setColorAt(0, withAlpha(m_highlight, 0.34));
        gradient.setColorAt(0.55, withAlpha(m_highlight, 0.16));
        gradient.setColorAt(1, withAlpha(m_highlight, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(m_spotlight, discRadius, discRadius);
    }
    const double opacity = pillOpacity();
    if (opacity > 0) {
        painter.save();
        painter.setOpacity(opacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.68f));
        painter.drawRoundedRect(m_pillFrame, 8, 8);
        painter.setPen(Qt::white);
        painter.setFont(pillFont());
        const QRectF text(m_pillFrame.x(), m_pillFrame.y() + 6, m_pillFrame.width(), 22);
        painter.drawText(text, Qt::AlignCenter, m_pillText);
        painter.restore();
    }
    const double now = m_scheduler.uptime();
    for (const Ring& ring : m_rings) {
        const double age = now - ring.born;
        const double ringAlpha = ringOpacity(age);
        if (ringAlpha <= 0)
            continue;
        const double radius = ringRadius * ringScale(age);
        QPen pen(withAlpha(ring.color, ringAlpha * ring.color.alphaF()));
        pen.setWidthF(ringLineWidth * ringScale(age));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring.centre, radius, radius);
    }
}

}  // namespace NebrikShared
