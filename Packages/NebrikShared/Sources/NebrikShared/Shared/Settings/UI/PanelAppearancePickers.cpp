#include "NebrikShared/Shared/Settings/UI/PanelAppearancePickers.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

constexpr double cornerRadius = 8;
constexpr double cardPadding = 8;
constexpr double cardSpacing = 8;
constexpr double captionPixelSize = 11;
constexpr double pickerSpacing = 10;

QFont captionFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(int(captionPixelSize));
    return font;
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The card's or swatch's outline: filled, then stroked inside its bounds.
void paintCardShape(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke, double width)
{
    const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.fillPath(rounded(inner, cornerRadius), fill);
    painter.setPen(QPen(stroke, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded(inner, cornerRadius));
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void paintHalf(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& line)
{
    painter.fillRect(rect, background);
    const QRectF first(rect.left() + 6, rect.top() + 6, 22, 3);
    const QRectF second(rect.left() + 6, first.bottom() + 3, 14, 3);
    painter.fillPath(rounded(first, 1.5), line);
    painter.fillPath(rounded(second, 1.5), withOpacity(line, 0.7));
}

}  // namespace

void PanelAppearancePreview::paint(QPainter& painter, const QRectF& rect, AppearanceMode mode)
{
    static const QColor lightLine = QColor::fromRgbF(0, 0, 0, 0.28f);
    static const QColor darkBackground = QColor::fromRgbF(0.10f, 0.11f, 0.13f, 1);
    static const QColor darkLine = QColor::fromRgbF(1, 1, 1, 0.48f);
    painter.save();
    painter.setClipPath(rounded(rect, 3));
    switch (mode) {
    case AppearanceMode::system: {
        const QRectF left(rect.left(), rect.top(), rect.width() / 2, rect.height());
        paintHalf(painter, left, Qt::white, lightLine);
        paintHalf(painter, QRectF(left.right(), rect.top(), rect.width() - left.width(), rect.height()), darkBackground,
                  darkLine);
        break;
    }
    case AppearanceMode::light: paintHalf(painter, rect, Qt::white, lightLine); break;
    case AppearanceMode::dark: paintHalf(painter, rect, darkBackground, darkLine); break;
    }
    painter.restore();
}

// ---- Theme cards ----

PanelAppearanceLegendCard::PanelAppearanceLegendCard(AppearanceMode mode, QWidget* parent)
    : SettingsHoverButton(SettingsHoverButtonStyle::settingsHover(cornerRadius), parent), m_mode(mode)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

void PanelAppearanceLegendCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize PanelAppearanceLegendCard::sizeHint() const
{
    const QFontMetrics metrics(captionFont(this));
    const int height = int(cardPadding * 2 + previewHeight + cardSpacing + metrics.height());
    return {120, height};
}

QSize PanelAppearanceLegendCard::minimumSizeHint() const
{
    return {60, sizeHint().height()};
}

QRectF PanelAppearanceLegendCard::previewRect() const
{
    return QRectF(cardPadding, cardPadding, width() - 2 * cardPadding, previewHeight);
}

void PanelAppearanceLegendCard::paintLabel(QPainter& painter, const QRectF& rect)
{
    const SemanticColors colors = semanticColors(this);
    if (m_selected)
        paintCardShape(painter, rect, colors.accentAt(0.12), colors.accentAt(0.75), 1.5);
    else
        paintCardShape(painter, rect, colors.controlBackground(), colors.primary(0.14), 1);
    PanelAppearancePreview::paint(painter, previewRect(), m_mode);

    const QFont font = captionFont(this);
    const QFontMetricsF metrics(font);
    const QRectF line(cardPadding, previewRect().bottom() + cardSpacing, rect.width() - 2 * cardPadding,
                      metrics.height());
    QRectF textRect = line;
    if (m_selected) {
        const double mark = metrics.height() * 0.9;
        const QRectF markRect(line.right() - mark, line.center().y() - mark / 2, mark, mark);
        SymbolImage::paint(painter, QStringLiteral("checkmark.circle.fill"), markRect, colors.accent);
        textRect.setRight(markRect.left() - 4);
    }
    painter.setFont(font);
    painter.setPen(colors.primary());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(label(m_mode), Qt::ElideRight, textRect.width()));
}

PanelAppearanceLegendPicker::PanelAppearanceLegendPicker(SettingsBinding<AppearanceMode> selection, QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pickerSpacing));
    for (const AppearanceMode mode : allCases<AppearanceMode>()) {
        auto* card = new PanelAppearanceLegendCard(mode, this);
        connect(card, &QAbstractButton::clicked, this, [this, mode] { m_selection.setValue(mode); });
        layout->addWidget(card, 1);
        m_cards << card;
    }
    m_selection.observe(this, [this] { refresh(); });
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this, [this] { refresh(); });
    refresh();
}

PanelAppearanceLegendCard* PanelAppearanceLegendPicker::card(AppearanceMode mode) const
{
    for (PanelAppearanceLegendCard* card : m_cards)
        if (card->mode() == mode)
            return card;
    return nullptr;
}

void PanelAppearanceLegendPicker::refresh()
{
    const AppearanceMode chosen = m_selection.value();
    for (PanelAppearanceLegendCard* card : m_cards) {
        card->setSelected(card->mode() == chosen);
        card->setToolTip(label(card->mode()));
        card->setAccessibleName(label(card->mode()));
        card->update();
    }
}

// ---- Accent swatches ----

PanelAccentSwatch::PanelAccentSwatch(AccentColor accent, QWidget* parent)
    : SettingsHoverButton(SettingsHoverButtonStyle::settingsHover(cornerRadius), parent), m_accent(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelAccentSwatch::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize PanelAccentSwatch::sizeHint() const
{
    return {80, int(barHeight + 4)};
}

QSize PanelAccentSwatch::minimumSizeHint() const
{
    return {40, int(barHeight + 4)};
}

QRectF PanelAccentSwatch::barRect() const
{
    return QRectF(2, 2, width() - 4, barHeight);
}

QRectF PanelAccentSwatch::dotRect() const
{
    const QRectF bar = barRect();
    return QRectF(bar.left() + 8, bar.center().y() - 9, 18, 18);
}

void PanelAccentSwatch::paintLabel(QPainter& painter, const QRectF& rect)
{
    const SemanticColors colors = semanticColors(this);
    const QColor color = colorFromHex(hex(m_accent));
    if (m_selected)
        paintCardShape(painter, rect, withOpacity(color, 0.1), withOpacity(color, 0.8), 1.5);
    else
        paintCardShape(painter, rect, colors.controlBackground(), colors.primary(0.14), 1);
    painter.fillPath(rounded(barRect(), 6), withOpacity(color, 0.22));
    QPainterPath dot;
    dot.addEllipse(dotRect());
    painter.fillPath(dot, color);
    if (m_selected) {
        const QRectF mark(dotRect().center().x() - 5, dotRect().center().y() - 5, 10, 10);
        SymbolImage::paint(painter, QStringLiteral("checkmark"), mark, colorFromHex(inkHex(m_accent)));
    }
}

PanelAccentColorPicker::PanelAccentColorPicker(SettingsBinding<AccentColor> selection, QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pickerSpacing));
    for (const AccentColor accent : allCases<AccentColor>()) {
        auto* swatch = new PanelAccentSwatch(accent, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, accent] { m_selection.setValue(accent); });
        layout->addWidget(swatch, 1);
        m_swatches << swatch;
    }
    m_selection.observe(this, [this] { refresh(); });
    connect(&LocalizationManager::shared(), &LocalizationManager::languageChanged, this, [this] { refresh(); });
    refresh();
}

PanelAccentSwatch* PanelAccentColorPicker::swatch(AccentColor accent) const
{
    for (PanelAccentSwatch* swatch : m_swatches)
        if (swatch->accent() == accent)
            return swatch;
    return nullptr;
}

void PanelAccentColorPicker::refresh()
{
    const AccentColor chosen = m_selection.value();
    for (PanelAccentSwatch* swatch : m_swatches) {
        swatch->setSelected(swatch->accent() == chosen);
        swatch->setToolTip(label(swatch->accent()));
        swatch->setAccessibleName(label(swatch->accent()));
    }
}

}  // namespace NebrikShared
