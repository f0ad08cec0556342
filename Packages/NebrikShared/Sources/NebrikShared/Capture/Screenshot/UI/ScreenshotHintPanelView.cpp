#include "NebrikShared/Capture/Screenshot/UI/ScreenshotHintPanelView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVariantAnimation>
#include <cmath>

namespace NebrikShared {

namespace {

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QSizeF measured(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return {text.isEmpty() ? 0.0 : metrics.horizontalAdvance(text), metrics.height()};
}

}  // namespace

QFont ScreenshotHintPanelView::font(Style style)
{
    // Sizes are in points of the overlay, which are logical pixels here.
    const auto make = [](double size, QFont::Weight weight) {
        QFont f = QGuiApplication::font();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        f.setPointSizeF(size * 72.0 / (dpi > 0 ? dpi : 96.0));
        f.setWeight(weight);
        return f;
    };
    switch (style) {
    case Style::title: return make(11, QFont::DemiBold);
    case Style::key: return make(10.5, QFont::Medium);
    case Style::text: return make(11, QFont::Normal);
    case Style::footer: return make(9.5, QFont::Normal);
    case Style::chipLabel: return make(10.5, QFont::Medium);
    case Style::chipKey: return make(9.5, QFont::DemiBold);
    }
    return QGuiApplication::font();
}

ScreenshotHintPanelView::ScreenshotHintPanelView(QWidget* overlay, std::function<double()> overlayHeight)
    : QWidget(overlay), m_overlayHeight(std::move(overlayHeight))
{
    setObjectName(QStringLiteral("screenshotHintPanel"));
    // Every click goes to the overlay beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    show();
}

ScreenshotHintPanelView::~ScreenshotHintPanelView() = default;

void ScreenshotHintPanelView::apply(const HintPanelContent& content)
{
    if (content == m_content && !QWidget::size().isEmpty())
        return;
    m_content = content;
    m_titleSize = measured(content.title, font(Style::title));
    m_keySizes.clear();
    m_textSizes.clear();
    for (const HintPanelContent::Row& row : content.rows) {
        m_keySizes << measured(row.key, font(Style::key));
        m_textSizes << measured(row.text, font(Style::text));
    }
    m_footer = HintPanelContent::footer();
    m_footerSize = measured(m_footer, font(Style::footer));

    ScreenshotHintPanelLayout::Measured m{m_titleSize, m_keySizes, m_textSizes, m_footerSize, {}, std::nullopt};
    if (content.modes) {
        const QFontMetricsF keyMetrics(font(Style::chipKey)), labelMetrics(font(Style::chipLabel));
        for (const CaptureModeShortcut& row : CaptureModeShortcuts::all()) {
            std::optional<double> title;
            if (row.target == *content.modes)
                title = labelMetrics.horizontalAdvance(L(row.titleKey));
            m.chipWidths << ScreenshotHintPanelLayout::chipWidth(keyMetrics.horizontalAdvance(row.keyLabel()), title);
        }
        m.immediateGroupStart = CaptureModeShortcuts::immediateGroupStart();
    }
    QList<bool> emptyKeys;
    for (const HintPanelContent::Row& row : content.rows)
        emptyKeys << row.key.isEmpty();
    m_layout = ScreenshotHintPanelLayout::layout(m, emptyKeys);
    // Keep the bottom-left corner where it is while the size changes.
    const double bottom = geometry().bottom() + 1;
    resize(m_layout.size.toSize());
    move(x(), int(bottom) - height());
    update();
}

void ScreenshotHintPanelView::setOrigin(QPointF origin)
{
    const QPoint at(int(std::round(origin.x())), int(std::round(m_overlayHeight() - origin.y() - height())));
    if (pos() != at)
        move(at);
}

void ScreenshotHintPanelView::fadeTo(double alpha, double seconds, std::function<void()> done)
{
    if (m_fade) {
        // A replaced fade's ending never runs.
        m_fade->disconnect();
        m_fade->stop();
        m_fade->deleteLater();
        m_fade = nullptr;
    }
    m_fadeTarget = alpha;
    m_fadeDone = std::move(done);
    m_fading = true;
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(m_alpha);
    m_fade->setEndValue(alpha);
    m_fade->setDuration(std::max(1, int(std::lround(seconds * 1000))));
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_alpha = value.toDouble();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        m_alpha = m_fadeTarget;
        m_fading = false;
        m_fade->deleteLater();
        m_fade = nullptr;
        update();
        if (std::function<void()> done = std::exchange(m_fadeDone, {}))
            done();
    });
    m_fade->start();
}

void ScreenshotHintPanelView::bringToFront()
{
    const QObjectList& siblings = parentWidget()->children();
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
        if (!(*it)->isWidgetType())
            continue;
        if (*it != this)
            raise();
        return;
    }
}

QRectF ScreenshotHintPanelView::flipped(const QRectF& r) const
{
    return {r.x(), height() - r.y() - r.height(), r.width(), r.height()};
}

void ScreenshotHintPanelView::drawText(QPainter& painter, QPointF originUp, const QString& text, Style style,
                                       const QColor& color) const
{
    const QFont f = font(style);
    const QSizeF size = measured(text, f);
    painter.setFont(f);
    painter.setPen(color);
    painter.drawText(flipped(QRectF(originUp, QSizeF(size.width() + 1, size.height()))),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void ScreenshotHintPanelView::drawChip(QPainter& painter, int index, const QRectF& up, bool current) const
{
    const CaptureModeShortcut& row = CaptureModeShortcuts::all()[index];
    const QRectF r = flipped(up);
    if (current) {
        QPainterPath path;
        path.addRoundedRect(r, 6, 6);
        painter.fillPath(path, white(0.2));
    }
    const QColor tint = current ? white(1) : white(0.7);
    const double midY = up.center().y();
    double x = up.x() + 6;
    // The glyph at 11.5 points, centred in its 14 × 16 box.
    const QRectF box = flipped(QRectF(x, midY - 8, 14, 16));
    const double side = 11.5;
    SymbolImage::paint(painter, row.symbol,
                       QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), tint);
    x += 14;
    if (current) {
        x += 4;
        const QString title = L(row.titleKey);
        const QSizeF size = measured(title, font(Style::chipLabel));
        drawText(painter, QPointF(x, midY - size.height() / 2), title, Style::chipLabel, tint);
        x += std::ceil(size.width());
    }
    x += 4;
    const QString label = row.keyLabel();
    const QSizeF size = measured(label, font(Style::chipKey));
    drawText(painter, QPointF(x, midY - size.height() / 2), label, Style::chipKey, white(current ? 0.85 : 0.65));
}

void ScreenshotHintPanelView::paintEvent(QPaintEvent*)
{
    if (m_alpha <= 0 || QWidget::size().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    const QRectF bounds(rect());
    QPainterPath background;
    background.addRoundedRect(bounds, 10, 10);
    painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.72f));
    QPainterPath border;
    border.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    painter.setPen(QPen(white(0.08), 1));
    painter.drawPath(border);

    drawText(painter, m_layout.titleOrigin, m_content.title, Style::title, white(0.6));
    if (m_content.modes && !m_layout.chipRects.isEmpty()) {
        const QList<CaptureModeShortcut>& table = CaptureModeShortcuts::all();
        for (int i = 0; i < table.size() && i < m_layout.chipRects.size(); ++i)
            drawChip(painter, i, m_layout.chipRects[i], table[i].target == *m_content.modes);
        for (const QRectF& separator : m_layout.separators)
            painter.fillRect(flipped(separator), white(0.18));
        if (m_layout.divider)
            painter.fillRect(flipped(*m_layout.divider), white(0.12));
    }
    for (int i = 0; i < m_content.rows.size() && i < m_layout.rows.size(); ++i) {
        const ScreenshotHintPanelLayout::RowFrame& frame = m_layout.rows[i];
        drawText(painter, frame.textOrigin, m_content.rows[i].text, Style::text, white(0.85));
        if (frame.keyCap) {
            QPainterPath cap;
            cap.addRoundedRect(flipped(*frame.keyCap), 4, 4);
            painter.fillPath(cap, white(0.14));
            drawText(painter, frame.keyOrigin, m_content.rows[i].key, Style::key, white(0.92));
        }
    }
    drawText(painter, m_layout.footerOrigin, m_footer, Style::footer, white(0.4));
}

}  // namespace NebrikShared
