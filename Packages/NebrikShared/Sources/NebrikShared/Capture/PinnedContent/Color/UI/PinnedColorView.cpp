#include "NebrikShared/Capture/PinnedContent/Color/UI/PinnedColorView.h"

#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorCopyFeedback.h"
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

QFont sized(QFont font, double points, QFont::Weight weight)
{
    font.setPixelSize(std::max(1, int(std::round(points))));
    font.setWeight(weight);
    return font;
}

// A line that shrinks down to 60 % of its size before it is cut.
void drawFitted(QPainter& painter, QFont font, const QString& text, const QRectF& line)
{
    const double full = font.pixelSize();
    for (double size = full; size >= full * 0.6 - 0.01; size -= 0.5) {
        font.setPixelSize(std::max(1, int(std::round(size))));
        if (QFontMetricsF(font).horizontalAdvance(text) <= line.width())
            break;
    }
    painter.setFont(font);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, line.width());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void paintCheckerboard(QPainter& painter, const QRectF& cell)
{
    painter.fillRect(cell, Qt::white);
    const QColor grey = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
    for (int r = 0; r <= int(cell.height() / 8); ++r)
        for (int c = 0; c <= int(cell.width() / 8); ++c)
            if ((r + c) % 2 == 0)
                painter.fillRect(QRectF(cell.x() + 8 * c, cell.y() + 8 * r, 8, 8).intersected(cell), grey);
}

}  // namespace

PinnedColorView::PinnedColorView(QList<PinnedColor> colors, PinnedContentSession& session,
                                 Platform::Scheduler& scheduler, Platform::Pasteboard* pasteboard, Callbacks callbacks,
                                 QWidget* parent)
    : PinnedCardView(session, std::move(callbacks), parent), m_colors(std::move(colors)), m_pasteboard(pasteboard)
{
    m_feedback = new PinnedColorCopyFeedback(scheduler, this);
    connect(m_feedback, &PinnedColorCopyFeedback::changed, this, qOverload<>(&QWidget::update));
    setToolTip(L("sticker.hint.color"));
}

std::optional<int> PinnedColorView::copiedIndex() const
{
    return m_feedback->copiedIndex();
}

QRectF PinnedColorView::cellRect(int index) const
{
    const auto grid = PinnedColorStickerMetrics::grid(int(m_colors.size()));
    const double w = width() / double(grid.columns);
    const double h = height() / double(grid.rows);
    return QRectF((index % grid.columns) * w, (index / grid.columns) * h, w, h);
}

void PinnedColorView::clickedAt(QPointF pointYUp, QSizeF size)
{
    const auto index = PinnedColorStickerMetrics::index(pointYUp, size, int(m_colors.size()));
    if (!index || !m_pasteboard)
        return;
    OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, m_colors[*index].hex(), *m_pasteboard);
    m_feedback->showCopied(*index);
}

void PinnedColorView::paintCard(QPainter& painter)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), PinnedImageAppearance::cornerRadius, PinnedImageAppearance::cornerRadius);
    painter.setClipPath(shape);
    const auto grid = PinnedColorStickerMetrics::grid(int(m_colors.size()));
    for (int i = 0; i < grid.columns * grid.rows; ++i) {
        const QRectF cell = cellRect(i);
        if (i < m_colors.size()) {
            paintSwatch(painter, cell, i);
        } else {
            // A frosted empty cell.
            QColor frost = palette().color(QPalette::Window);
            frost.setAlphaF(0.85f);
            painter.fillRect(cell, frost);
        }
    }
}

void PinnedColorView::paintSwatch(QPainter& painter, const QRectF& cell, int index)
{
    const PinnedColor& color = m_colors[index];
    const bool single = m_colors.size() == 1;
    if (color.alpha < 1)
        paintCheckerboard(painter, cell);
    painter.fillRect(cell, color.nsColor());

    QColor label = color.prefersDarkLabel() ? QColor(0, 0, 0) : QColor(255, 255, 255);
    label.setAlphaF(color.prefersDarkLabel() ? 0.78f : 0.95f);
    QColor secondary = label;
    secondary.setAlphaF(label.alphaF() * 0.85f);
    const double inset = single ? 14 : 8;
    const QRectF area = cell.adjusted(inset, inset, -inset, -inset);
    const QFont base = QGuiApplication::font();
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    struct Line {
        QString text;
        QFont font;
        QColor colour;
    };
    QList<Line> lines;
    if (color.name)
        lines.append({*color.name, sized(base, 11, QFont::Medium), secondary});
    const bool copied = copiedIndex() == index;
    lines.append({copied ? L("toast.copied") : color.hex(), sized(mono, single ? 17 : 12, QFont::DemiBold), label});
    if (single) {
        lines.append({color.rgb(), sized(mono, 11, QFont::Normal), secondary});
        lines.append({color.hsl(), sized(mono, 11, QFont::Normal), secondary});
    }
    // Bottom-leading, 2 points apart.
    double y = area.bottom();
    for (qsizetype k = lines.size() - 1; k >= 0; --k) {
        const double h = QFontMetricsF(lines[k].font).height();
        painter.setPen(lines[k].colour);
        drawFitted(painter, lines[k].font, lines[k].text, QRectF(area.left(), y - h, area.width(), h));
        y -= h + 2;
    }
}

}  // namespace NebrikShared
