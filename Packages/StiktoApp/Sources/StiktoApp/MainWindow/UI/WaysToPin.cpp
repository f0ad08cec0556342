#include "StiktoApp/MainWindow/UI/WaysToPin.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Branding/StiktoMark.h"
#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace StiktoApp {

namespace {

using NebrikShared::L;

constexpr int cardsWidth = 440;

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
        // Measured as the painting measures, in fractions, so that a width
        // rounded down never elides the title by a pixel.
        const QFontMetricsF metrics(font());
        double width = 12 + 22 + 10 + metrics.horizontalAdvance(text()) + 12;
        if (!m_detail.isEmpty())
            width += 4 + QFontMetricsF(detailFont()).horizontalAdvance(m_detail);
        return {int(std::ceil(width)) + 1, int(std::ceil(metrics.height())) + 22};
    }
    // The title and chord are never cut: the grid and the window grow instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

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
    m_cards = cards;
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
    fitCards();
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
    fitCards();
}

void WaysToPin::fitCards()
{
    // Usually 440 wide; wider where the titles of a translation need it.
    m_cards->setMaximumWidth(std::max(cardsWidth, m_cards->minimumSizeHint().width()));
}

}  // namespace StiktoApp
