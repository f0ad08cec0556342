#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"

#include "Platform/Recognition/ImageBox.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace NebrikShared {

namespace {

// Distance from a value to a span; 0 inside it.
double distanceTo(double value, double low, double high)
{
    if (value < low)
        return low - value;
    if (value > high)
        return value - high;
    return 0;
}

}  // namespace

LiveTextOverlay::LiveTextOverlay(QObject* parent) : QObject(parent) {}

void LiveTextOverlay::setAnalysis(std::optional<ImageAnalysis> analysis)
{
    m_analysis = std::move(analysis);
    m_items.clear();
    if (m_analysis) {
        for (int line = 0; line < m_analysis->lines.size(); ++line) {
            for (const ImageAnalysis::Word& word : m_analysis->lines[line].words)
                m_items.append(Item{Item::Kind::word, line, word.text, word.normalizedBox});
        }
        for (const ImageAnalysis::Code& code : m_analysis->codes)
            m_items.append(Item{Item::Kind::code, -1, code.payload, code.normalizedBox});
    }
    m_anchor.reset();
    m_focus.reset();
    m_dragging = false;
    m_highlighted = false;
    Q_EMIT changed();
}

QRectF LiveTextOverlay::itemRect(int index, const QSizeF& areaSize) const
{
    if (index < 0 || index >= m_items.size())
        return QRectF();
    return Platform::ImageBox::toTopLeft(m_items[index].normalizedBox, areaSize);
}

std::optional<int> LiveTextOverlay::itemAt(const QPointF& point, const QSizeF& areaSize) const
{
    // The closest box within the slop, so that neighbouring words that touch
    // are told apart.
    std::optional<int> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < m_items.size(); ++i) {
        const QRectF rect = itemRect(i, areaSize);
        const double dx = distanceTo(point.x(), rect.left(), rect.right());
        const double dy = distanceTo(point.y(), rect.top(), rect.bottom());
        if (dx > pressSlop || dy > pressSlop)
            continue;
        const double distance = std::hypot(dx, dy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void LiveTextOverlay::setHighlightsSelectableItems(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    Q_EMIT changed();
}

bool LiveTextOverlay::press(const QPointF& point, const QSizeF& areaSize)
{
    const auto hit = itemAt(point, areaSize);
    if (!hit) {
        m_dragging = false;
        clearSelection();
        return false;
    }
    m_anchor = hit;
    m_focus = hit;
    m_dragging = true;
    Q_EMIT changed();
    return true;
}

std::optional<int> LiveTextOverlay::nearestWord(const QPointF& point, const QSizeF& areaSize) const
{
    if (!m_analysis || m_analysis->lines.isEmpty())
        return std::nullopt;
    // The line the pointer is level with (the nearest one horizontally when
    // columns put several there), else the line nearest above or below.
    int bestLine = -1;
    double bestVertical = std::numeric_limits<double>::infinity();
    double bestHorizontal = std::numeric_limits<double>::infinity();
    for (int line = 0; line < m_analysis->lines.size(); ++line) {
        if (m_analysis->lines[line].words.isEmpty())
            continue;
        const QRectF rect = Platform::ImageBox::toTopLeft(m_analysis->lines[line].normalizedBox, areaSize);
        const double vertical = distanceTo(point.y(), rect.top(), rect.bottom());
        const double horizontal = distanceTo(point.x(), rect.left(), rect.right());
        if (vertical < bestVertical || (vertical == bestVertical && horizontal < bestHorizontal)) {
            bestLine = line;
            bestVertical = vertical;
            bestHorizontal = horizontal;
        }
    }
    if (bestLine < 0)
        return std::nullopt;
    std::optional<int> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].kind != Item::Kind::word || m_items[i].line != bestLine)
            continue;
        const QRectF rect = itemRect(i, areaSize);
        const double distance = distanceTo(point.x(), rect.left(), rect.right());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void LiveTextOverlay::drag(const QPointF& point, const QSizeF& areaSize)
{
    if (!m_dragging || !m_anchor)
        return;
    std::optional<int> focus = itemAt(point, areaSize);
    // From a word, the selection follows the pointer through the text; a code
    // is only taken when the pointer is on it.
    if (!focus && m_items[*m_anchor].kind == Item::Kind::word)
        focus = nearestWord(point, areaSize);
    if (!focus || focus == m_focus)
        return;
    m_focus = focus;
    Q_EMIT changed();
}

void LiveTextOverlay::release()
{
    m_dragging = false;
}

std::optional<std::pair<int, int>> LiveTextOverlay::selectedRange() const
{
    if (!m_anchor || !m_focus)
        return std::nullopt;
    return std::make_pair(std::min(*m_anchor, *m_focus), std::max(*m_anchor, *m_focus));
}

bool LiveTextOverlay::isSelected(int index) const
{
    const auto range = selectedRange();
    return range && index >= range->first && index <= range->second;
}

void LiveTextOverlay::clearSelection()
{
    if (!m_anchor && !m_focus)
        return;
    m_anchor.reset();
    m_focus.reset();
    Q_EMIT changed();
}

bool LiveTextOverlay::select(int first, int last)
{
    if (first < 0 || last < 0 || first >= m_items.size() || last >= m_items.size())
        return false;
    m_anchor = first;
    m_focus = last;
    Q_EMIT changed();
    return true;
}

QString LiveTextOverlay::selectedText() const
{
    const auto range = selectedRange();
    if (!range)
        return QString();
    QStringList lines;
    int currentLine = -2;
    for (int i = range->first; i <= range->second; ++i) {
        const Item& item = m_items[i];
        if (item.kind == Item::Kind::code) {
            lines.append(item.text);
            currentLine = -2;
        } else if (item.line == currentLine) {
            lines.last() += QLatin1Char(' ') + item.text;
        } else {
            lines.append(item.text);
            currentLine = item.line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace NebrikShared
