#pragma once
// The canvas's in-place field as the field last told it: open or not, its
// kind, and the radius a badge label's field keeps from its badge. The field
// writes it as it opens and closes; the canvas's hover, wheel, keys and
// painting read it. Main thread only.
#include <cstdint>
#include <optional>

namespace NebrikShared {

class AnnotationCanvasInlineState {
public:
    enum class Kind : std::uint8_t { text, watermark, stepBadge };

    bool isOpen() const { return m_open; }
    Kind kind() const { return m_kind; }
    double badgeRadius() const { return m_badgeRadius; }
    void setBadgeRadius(double radius) { m_badgeRadius = radius; }

    // A badge label's field takes the badge's radius with it.
    void opened(Kind kind, std::optional<double> badgeRadius = std::nullopt)
    {
        m_open = true;
        m_kind = kind;
        if (badgeRadius)
            m_badgeRadius = *badgeRadius;
    }
    void closed() { m_open = false; }

private:
    bool m_open = false;
    Kind m_kind = Kind::text;
    double m_badgeRadius = 0;
};

}  // namespace NebrikShared
