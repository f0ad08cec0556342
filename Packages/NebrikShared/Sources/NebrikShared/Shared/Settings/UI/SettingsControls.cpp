#include "NebrikShared/Shared/Settings/UI/SettingsControls.h"

#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace NebrikShared {

namespace {

constexpr QSizeF switchSize(34, 20);
constexpr double switchSeconds = 0.15;

constexpr double segmentedSpacing = 3;
constexpr double segmentedPadding = 3;
constexpr double segmentedRadius = 9;
constexpr double segmentedFillOpacity = 0.07;
constexpr double segmentTextSize = 13;
constexpr double segmentHorizontalPadding = 12;
constexpr double segmentVerticalPadding = 7;
constexpr double pillRadius = 7;
constexpr double segmentSeconds = 0.12;

constexpr double keyCapTextSize = 12;
constexpr double keyCapHorizontalPadding = 10;
constexpr double keyCapVerticalPadding = 5;

constexpr double jumpRowSpacing = 8;
constexpr double unsetKeyTextSize = 12;
constexpr double chipTextSize = 11;
constexpr double chipHorizontalPadding = 8;
constexpr double chipVerticalPadding = 4;

constexpr double buttonTextSize = 12;
constexpr double buttonHorizontalPadding = 10;
constexpr double buttonHeight = 22;

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A capsule filled with the secondary colour at 10 % and outlined at 20 %.
void paintCapsule(QPainter& painter, const QRectF& rect, const SemanticColors& colors)
{
    const QRectF capsule = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = rounded(capsule, capsule.height() / 2);
    painter.fillPath(path, colors.secondary(0.1));
    painter.setPen(QPen(colors.secondary(0.2), 1));
    painter.drawPath(path);
}

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

// The secondary-key chip of a jump row.
class Chip final : public QWidget {
public:
    Chip(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setFont(settingsFont(chipTextSize));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSizeF(metrics.horizontalAdvance(m_text) + 2 * chipHorizontalPadding + 1,
                      metrics.height() + 2 * chipVerticalPadding)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const SemanticColors colors = semanticColors(this);
        paintCapsule(painter, rect(), colors);
        painter.setPen(colors.secondary());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

}  // namespace

SettingsSwitch::SettingsSwitch(SettingsBinding<bool> isOn, QWidget* parent)
    : QAbstractButton(parent)
    , m_binding(std::move(isOn))
    , m_knob(std::make_unique<SettingsFade>(Platform::Scheduler::shared(), [this] { update(); }))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_binding.observe(this, [this] { follow(); });
    setChecked(m_binding.value());
    m_knob->setTarget(m_binding.value(), 0);
}

SettingsSwitch::~SettingsSwitch() = default;

double SettingsSwitch::knobPosition() const
{
    return m_knob->amount();
}

QSize SettingsSwitch::sizeHint() const
{
    return switchSize.toSize();
}

void SettingsSwitch::follow()
{
    const bool on = m_binding.value();
    if (isChecked() != on)
        setChecked(on);
    m_knob->setTarget(on, isVisible() ? switchSeconds : 0);
}

void SettingsSwitch::nextCheckState()
{
    // The bound value is the truth: write it and show what it then holds.
    m_binding.setValue(!m_binding.value());
    follow();
}

bool SettingsSwitch::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    const QRectF track(QPointF(0, (height() - switchSize.height()) / 2), switchSize);
    const double t = knobPosition();
    QColor off = colors.primary(colors.isDark ? 0.18 : 0.12);
    QColor fill = colors.accent;
    fill.setAlphaF(float(t));
    painter.fillPath(rounded(track, track.height() / 2), off);
    painter.fillPath(rounded(track, track.height() / 2), fill);
    if (hasFocus()) {
        painter.setPen(QPen(colors.accentAt(0.5), 2));
        painter.drawPath(rounded(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1));
    }
    const double inset = 2;
    const double knob = track.height() - 2 * inset;
    const double x = track.left() + inset + (track.width() - 2 * inset - knob) * t;
    const QRectF knobRect(x, track.top() + inset, knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knobRect.translated(0, 0.5));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(235, 235, 235));
    painter.drawEllipse(knobRect);
}

SettingsSegmentedTabsBase::SettingsSegmentedTabsBase(QWidget* parent)
    : QWidget(parent), m_move(std::make_unique<SettingsFade>(Platform::Scheduler::shared(), [this] { update(); }))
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

KeyCapsule::KeyCapsule(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setFont(settingsFont(keyCapTextSize, QFont::Medium, true));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString KeyCapsule::displayedText() const
{
    return KeySymbols::spaced(m_text);
}

QSize KeyCapsule::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(std::ceil(metrics.horizontalAdvance(displayedText())) + 2 * keyCapHorizontalPadding,
                  std::ceil(metrics.height()) + 2 * keyCapVerticalPadding)
        .toSize();
}

void KeyCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    paintCapsule(painter, rect(), colors);
    painter.setPen(colors.secondary());
    painter.drawText(rect(), Qt::AlignCenter, displayedText());
}

SettingsPushButton::SettingsPushButton(const QString& title, bool prominent, QWidget* parent)
    : QAbstractButton(parent), m_prominent(prominent)
{
    setText(title);
    setFont(settingsFont(buttonTextSize, prominent ? QFont::DemiBold : QFont::Normal));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

QSize SettingsPushButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSizeF(std::ceil(metrics.horizontalAdvance(text())) + 2 * buttonHorizontalPadding, buttonHeight).toSize();
}

void SettingsPushButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsPushButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingsPushButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SemanticColors colors = semanticColors(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = rounded(box, 5);
    QColor text;
    if (m_prominent) {
        QColor fill = colors.accent;
        if (isDown())
            fill = fill.darker(115);
        painter.fillPath(path, fill);
        text = Qt::white;
    } else {
        painter.fillPath(path, colors.controlBackground());
        painter.fillPath(path, colors.primary(isDown() ? 0.14 : m_hovered ? 0.08 : 0.04));
        painter.setPen(QPen(colors.primary(0.16), 1));
        painter.drawPath(path);
        text = colors.primary();
    }
    if (!isEnabled())
        text.setAlphaF(text.alphaF() * 0.4f);
    if (hasFocus()) {
        painter.setPen(QPen(colors.accentAt(0.5), 2));
        painter.drawPath(rounded(box.adjusted(-1, -1, 1, 1), 6));
    }
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, QAbstractButton::text());
}

QWidget* ShortcutJumpRow::makeControl(const Key& key)
{
    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(jumpRowSpacing));
    if (key.isSet) {
        auto* capsule = new KeyCapsule(key.currentKey, control);
        capsule->setObjectName(QStringLiteral("key"));
        row->addWidget(capsule, 0, Qt::AlignVCenter);
    } else {
        auto* text =
            new SettingsLabel(key.currentKey, SettingsTextStyle::body, SettingsLabel::Role::secondary, false, control);
        text->setFont(settingsFont(unsetKeyTextSize));
        text->setObjectName(QStringLiteral("unset"));
        row->addWidget(text, 0, Qt::AlignVCenter);
    }
    if (key.secondaryKey) {
        auto* chip = new Chip(*key.secondaryKey, control);
        chip->setObjectName(QStringLiteral("secondary"));
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    auto* change = new SettingsPushButton(L("shortcuts.change"), false, control);
    change->setObjectName(QStringLiteral("change"));
    row->addWidget(change, 0, Qt::AlignVCenter);
    return control;
}

ShortcutJumpRow::ShortcutJumpRow(const QString& title, const std::optional<QString>& description, const Key& key,
                                 const SettingsTarget& target, SettingsNavigator* navigator, QWidget* parent)
    : SettingsRow(title, SettingsRowOptions{description, false, std::nullopt}, makeControl(key), parent)
    , m_target(target)
    , m_navigator(navigator)
{
    m_change = control()->findChild<SettingsPushButton*>(QStringLiteral("change"));
    m_capsule = control()->findChild<KeyCapsule*>(QStringLiteral("key"));
    m_unset = control()->findChild<QWidget*>(QStringLiteral("unset"));
    m_chip = control()->findChild<QWidget*>(QStringLiteral("secondary"));
    connect(m_change, &QAbstractButton::clicked, this, [this] {
        if (m_navigator)
            m_navigator->open(m_target);
    });
}

}  // namespace NebrikShared
