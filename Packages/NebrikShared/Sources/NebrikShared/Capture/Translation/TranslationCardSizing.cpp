#include "NebrikShared/Capture/Translation/TranslationCardSizing.h"

#include "NebrikShared/Capture/Translation/TranslationCardGeometry.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Geometry/ScreenList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NebrikShared {

using NebrikCore::TranslationCardLayout;
namespace Geometry = TranslationCardGeometry;

namespace {
double maxY(const QRectF& r)
{
    return r.y() + r.height();
}
}  // namespace

TranslationCardSizing::TranslationCardSizing(TranslationCardFrame& frame, Platform::ScreenList& screens)
    : m_frame(frame), m_screens(screens), m_growthLimit(std::numeric_limits<double>::max())
{}

QSizeF TranslationCardSizing::initialSize(std::optional<QSizeF> stored, TranslationCardLayout layout,
                                          std::optional<QRectF> visible)
{
    QSizeF size = stored.value_or(defaultSize);
    // A size stored on a larger screen (or written by hand) must not open a
    // card bigger than the screen, nor one X cannot make.
    if (visible && !visible->isEmpty())
        size = size.boundedTo(visible->size());
    size = size.expandedTo(minimumSize);
    if (layout == TranslationCardLayout::vertical)
        size.setHeight(initialStackedHeight);
    return size;
}

QRectF TranslationCardSizing::visibleFrame() const
{
    const QList<Platform::ScreenInfo> screens = m_screens.screens();
    if (const std::optional<int> index = m_screens.screenIndexOf(m_frame.window());
        index && *index >= 0 && *index < screens.size())
        return screens[*index].visibleFrame;
    if (const std::optional<Platform::ScreenInfo> screen = m_screens.screenContaining(m_screens.pointerLocation()))
        return screen->visibleFrame;
    if (const std::optional<Platform::ScreenInfo> main = m_screens.mainScreen())
        return main->visibleFrame;
    return {};
}

void TranslationCardSizing::place(const QRectF& selection, const QList<QRectF>& occupied)
{
    QRectF bounds = selection;
    const QList<Platform::ScreenInfo> screens = m_screens.screens();
    const auto holder = std::find_if(screens.begin(), screens.end(),
                                     [&](const Platform::ScreenInfo& s) { return s.frame.intersects(selection); });
    if (holder != screens.end())
        bounds = holder->visibleFrame;
    else if (const std::optional<Platform::ScreenInfo> main = m_screens.mainScreen())
        bounds = main->visibleFrame;
    const QSizeF size = m_frame.frame().size();
    m_frame.setFrame(QRectF(Geometry::topRight(size, bounds, occupied), size), false);
    updateGrowthLimit();
}

double TranslationCardSizing::heightLimit() const
{
    return std::min(visibleFrame().height(), m_growthLimit);
}

std::optional<bool> TranslationCardSizing::fit(double contentHeight, const CardState& state)
{
    if (state.layout != TranslationCardLayout::vertical || !(contentHeight > 0) || !std::isfinite(contentHeight))
        return std::nullopt;
    m_lastContentHeight = contentHeight;
    const double target =
        Geometry::stackedHeight(contentHeight, chrome, minimumSize.height(), heightLimit(), m_userHeight);
    applyHeight(target, state);
    return Geometry::scrolls(contentHeight, chrome, target);
}

void TranslationCardSizing::applyHeight(double height, const CardState& state)
{
    const QRectF frame = m_frame.frame();
    height = std::max(std::min(height, heightLimit()), minimumSize.height());
    if (std::abs(height - frame.height()) <= 1)
        return;
    if (height <= frame.height() && state.busy)
        return;
    m_frame.setFrame(Geometry::constrained(Geometry::keepingTop(frame, height), visibleFrame()), false);
}

void TranslationCardSizing::applyLayoutChange(const CardState& state)
{
    if (state.layout != TranslationCardLayout::horizontal)
        return;
    const std::optional<QSizeF> stored = TranslationPreferences::cardSize();
    applyHeight(stored ? stored->height() : defaultSize.height(), state);
}

std::optional<bool> TranslationCardSizing::resize(QSizeF delta, const QRectF& start, TranslationCardLayout layout)
{
    const QRectF visible = visibleFrame();
    QRectF rect = Geometry::resized(start, delta, minimumSize, visible.size());
    std::optional<bool> contentScrolls;
    if (layout == TranslationCardLayout::vertical) {
        const double cap = Geometry::stackedHeight(m_lastContentHeight, chrome, minimumSize.height(),
                                                   std::min(visible.height(), m_growthLimit), std::nullopt);
        m_userHeight = std::max(std::min(cap, rect.height()), minimumSize.height());
        contentScrolls = Geometry::scrolls(m_lastContentHeight, chrome, *m_userHeight);
        rect = Geometry::keepingTop(rect, *m_userHeight);
    }
    m_frame.setFrame(rect, false);
    return contentScrolls;
}

void TranslationCardSizing::persistUserSize(TranslationCardLayout layout)
{
    const QRectF frame = m_frame.frame();
    double height = frame.height();
    if (layout == TranslationCardLayout::vertical) {
        const std::optional<QSizeF> stored = TranslationPreferences::cardSize();
        height = stored ? stored->height() : defaultSize.height();
    }
    TranslationPreferences::setCardSize(QSizeF(frame.width(), height));
}

void TranslationCardSizing::finishMove()
{
    const QRectF frame = m_frame.frame();
    const QRectF inside = Geometry::constrained(frame, visibleFrame());
    if (inside != frame)
        m_frame.setFrame(inside, true);
    updateGrowthLimit();
}

void TranslationCardSizing::updateGrowthLimit()
{
    m_growthLimit = maxY(m_frame.frame()) - visibleFrame().y() - Geometry::edgeInset;
}

}  // namespace NebrikShared
