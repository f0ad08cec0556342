#pragma once
// The part of a window that takes pointer input; clicks elsewhere reach the
// window below. Given in the window's own (logical) coordinates and turned into
// the server's pixels for a window of a given size.
#include <QList>
#include <QMargins>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <optional>

namespace Platform {

class InputRegion {
public:
    // The whole window, whatever its size (the default).
    static InputRegion whole();
    // Nothing: the window is click-through.
    static InputRegion none();
    // These rectangles only.
    static InputRegion rectangles(const QRegion& region);
    // The window minus a border (a shadow around the content), following resizes.
    static InputRegion insideMargins(const QMargins& margins);

    // Whether the rectangles depend on the window's size.
    bool followsSize() const { return m_kind == Kind::insideMargins; }
    // nullopt for the whole window; otherwise the rectangles in device pixels
    // (covering every partly covered pixel) for a window of this logical size.
    std::optional<QList<QRect>> nativeRectangles(const QSize& windowSize, double devicePixelRatio) const;

    friend bool operator==(const InputRegion&, const InputRegion&) = default;

private:
    enum class Kind { whole, rectangles, insideMargins };
    Kind m_kind = Kind::whole;
    QRegion m_region;
    QMargins m_margins;
};

}  // namespace Platform
