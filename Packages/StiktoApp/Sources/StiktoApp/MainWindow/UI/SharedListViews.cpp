#include "StiktoApp/MainWindow/UI/SharedListViews.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Branding/StiktoMark.h"
#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace StiktoApp {

namespace {

using NebrikShared::L;
using Kind = StickerListRow::Kind;

QColor secondaryColor(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

// One way to pin: symbol, title and an optional chord on a rounded card whose
// whole rectangle takes the click.
class PinCard final : public QAbstractButton {
public:
    PinCard(const QString& symbol, const QString& title, QWidget* parent) : QAbstractButton(parent), m_symbol(symbol)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(title);
    }
    void setDetail(const std::optional<QString>& detail)
    {
        m_detail = detail.value_or(QString());
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        int width = 12 + 22 + 10 + metrics.horizontalAdvance(text()) + 12;
        if (!m_detail.isEmpty())
            width += 4 + QFontMetrics(detailFont()).horizontalAdvance(m_detail);
        return {width, metrics.height() + 22};
    }
    QSize minimumSizeHint() const override { return {10, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(isDown() ? 0.12 : underMouse() ? 0.08 : 0.05);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(shape, fill);
        const QRectF inner = QRectF(rect()).adjusted(12, 0, -12, 0);
        MainWindowSymbols::paint(painter, m_symbol, QRectF(inner.left() + 3, inner.center().y() - 8, 16, 16),
                                 palette().color(QPalette::Highlight));
        double right = inner.right();
        if (!m_detail.isEmpty()) {
            painter.setFont(detailFont());
            painter.setPen(palette().color(QPalette::PlaceholderText));
            const double width = QFontMetricsF(detailFont()).horizontalAdvance(m_detail);
            painter.drawText(QRectF(right - width, inner.top(), width, inner.height()), Qt::AlignVCenter, m_detail);
            right -= width + 4;
        }
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QRectF title(inner.left() + 32, inner.top(), right - inner.left() - 32, inner.height());
        painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, title.width()));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QFont detailFont() const
    {
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPointSizeF(font().pointSizeF() * 0.85);
        return mono;
    }
    QString m_symbol;
    QString m_detail;
};

}  // namespace

QColor Thumbnail::tint(Kind kind)
{
    switch (kind) {
    case Kind::image:
    case Kind::file: return QColor(142, 142, 147);
    case Kind::video:
    case Kind::color: return QColor(255, 45, 85);
    case Kind::text: return QColor(255, 149, 0);
    case Kind::code: return QColor(48, 176, 199);
    case Kind::web: return QColor(0, 122, 255);
    case Kind::pdf: return QColor(255, 59, 48);
    case Kind::document: return QColor(88, 86, 214);
    case Kind::audio: return QColor(175, 82, 222);
    }
    return Qt::gray;
}

void Thumbnail::paint(QPainter& painter, const QRectF& rect, const QImage& image, Kind kind,
                      const QList<NebrikShared::PinnedColor>& swatches, bool dimmed, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(dimmed ? 0.45 : 1.0);
    QPainterPath shape;
    shape.addRoundedRect(rect, 6, 6);
    QColor background = image.isNull() ? tint(kind) : secondaryColor(palette);
    background.setAlphaF(image.isNull() ? 0.18 : 0.08);
    painter.fillPath(shape, background);
    painter.setClipPath(shape);
    if (!swatches.isEmpty()) {
        const int count = int(std::min<qsizetype>(swatches.size(), 5));
        const double stripe = rect.width() / count;
        for (int i = 0; i < count; ++i) {
            const NebrikShared::PinnedColor& c = swatches[i];
            painter.fillRect(QRectF(rect.left() + i * stripe, rect.top(), stripe + 0.5, rect.height()),
                             QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)));
        }
    } else if (!image.isNull()) {
        const QSizeF filled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(rect.center().x() - filled.width() / 2, rect.center().y() - filled.height() / 2,
                                 filled.width(), filled.height()),
                          image);
    } else {
        MainWindowSymbols::paint(painter, StickerListRow::symbol(kind),
                                 QRectF(rect.center().x() - 7, rect.center().y() - 7, 14, 14), tint(kind));
    }
    painter.setClipping(false);
    QColor border = palette.color(QPalette::WindowText);
    border.setAlphaF(0.1);
    painter.setPen(QPen(border, 0.5));
    painter.drawPath(shape);
    painter.restore();
}

EmptyMessage::EmptyMessage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addSpacing(36);
    m_title = new QLabel(this);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    m_title->setAlignment(Qt::AlignCenter);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    // A fixed width lets the label know its wrapped height; the text is centred in it.
    m_message->setFixedWidth(340);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void EmptyMessage::setContent(const QString& symbol, const QString& title, const std::optional<QString>& message)
{
    m_symbol = symbol;
    m_title->setText(title);
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    update();
}

void EmptyMessage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect title = m_title->geometry();
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.3);
    MainWindowSymbols::paint(painter, m_symbol, QRectF(width() / 2.0 - 14, title.top() - 8 - 28, 28, 28), tertiary);
}

ScopeBar::ScopeBar(QWidget* parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(12, 6, 12, 6);
    m_layout->setSpacing(4);
}

void ScopeBar::setItems(const QList<std::pair<QString, QString>>& items, const QString& selected)
{
    if (items == m_items && selected == m_selected)
        return;
    m_items = items;
    m_selected = selected;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [key, label] : items) {
        auto* chip = new QPushButton(label, this);
        chip->setFlat(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setObjectName(QStringLiteral("scope-") + key);
        const bool isSelected = key == selected;
        QFont font = chip->font();
        font.setPointSizeF(9);
        font.setWeight(isSelected ? QFont::DemiBold : QFont::Normal);
        chip->setFont(font);
        chip->setStyleSheet(isSelected ? QStringLiteral("QPushButton{padding:3px 9px;border-radius:5px;"
                                                        "background:rgba(128,128,128,0.18);}")
                                       : QStringLiteral("QPushButton{padding:3px 9px;border:none;color:%1;}")
                                             .arg(palette().color(QPalette::PlaceholderText).name()));
        const QString chosen = key;
        QObject::connect(chip, &QPushButton::clicked, this, [this, chosen] {
            if (onSelect)
                onSelect(chosen);
        });
        m_layout->addWidget(chip);
    }
    m_layout->addStretch();
}

WaysToPin::WaysToPin(Actions actions, QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 28, 28, 28);
    outer->setSpacing(18);
    outer->addStretch();

    auto* mark = new QLabel(this);
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.35);
    mark->setPixmap(StiktoMark::image(40, tertiary).pixmap(40, 40));
    auto* title = new QLabel(L("stikto.list.empty.title"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    auto* subtitle = new QLabel(L("stikto.main.empty.subtitle"), this);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setMaximumWidth(440);
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(mark, 0, Qt::AlignHCenter);
    header->addWidget(title, 0, Qt::AlignHCenter);
    header->addWidget(subtitle);
    outer->addLayout(header);

    auto* cards = new QWidget(this);
    cards->setMaximumWidth(440);
    auto* grid = new QGridLayout(cards);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    struct Card {
        QString title;
        QString symbol;
        std::function<void()> action;
    };
    const QList<Card> list{
        {L("stikto.action.pinClipboard"), QStringLiteral("doc.on.clipboard"), actions.pinClipboard},
        {L("stikto.action.pinFile"), QStringLiteral("doc"), actions.pinFile},
        {L("stikto.menu.pinWeb"), QStringLiteral("globe"), actions.pinWebPage},
        {L("stikto.action.compose"), QStringLiteral("text.alignleft"), actions.compose},
    };
    for (int i = 0; i < list.size(); ++i) {
        auto* card = new PinCard(list[i].symbol, QString(list[i].title).remove(QChar(0x2026)), cards);
        if (i == 0)
            m_clipboardCard = card;
        const std::function<void()> action = list[i].action;
        QObject::connect(card, &QAbstractButton::clicked, card, [action] {
            if (action)
                action();
        });
        grid->addWidget(card, i / 2, i % 2);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    cards->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without an alignment a widget narrower than the pane is centred and
    // still told its width, which the wrapping labels need for their height.
    outer->addWidget(cards);

    auto* hints = new QWidget(this);
    hints->setMaximumWidth(440);
    auto* hintLayout = new QVBoxLayout(hints);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(6);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    for (const auto& [key, symbol] :
         {std::pair{QStringLiteral("stikto.main.empty.drop"), QStringLiteral("arrow.down.to.line")},
          std::pair{QStringLiteral("stikto.onboarding.restore"), QStringLiteral("arrow.counterclockwise")}}) {
        auto* line = new QHBoxLayout;
        auto* icon = new QLabel(hints);
        icon->setPixmap(MainWindowSymbols::icon(symbol, secondary, 12).pixmap(12));
        icon->setAlignment(Qt::AlignTop);
        auto* text = new QLabel(L(key), hints);
        text->setWordWrap(true);
        text->setForegroundRole(QPalette::PlaceholderText);
        QFont caption = text->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        text->setFont(caption);
        line->addWidget(icon);
        line->addWidget(text, 1);
        hintLayout->addLayout(line);
    }
    outer->addWidget(hints);
    outer->addStretch();
}

void WaysToPin::setPinClipboardChord(const std::optional<QString>& chord)
{
    if (m_clipboardCard)
        static_cast<PinCard*>(m_clipboardCard)->setDetail(chord);
}

}  // namespace StiktoApp
