#pragma once
// The size badge of an annotated region: its size in pixels and the
// drop-shadow checkbox, which switches "screenshotDropShadow" for the copies
// and saves of every later session too. A child of the overlay, placed by the
// region's corner clear of the floating bar. Main thread.
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class RegionSizeBadge final : public QWidget {
public:
    RegionSizeBadge(Platform::UserDefaults& defaults, QWidget* overlay);

    // The text for a region at the scale; the badge takes the size it needs.
    void setSizeText(const QString& text);
    const QString& sizeText() const { return m_text; }
    QString toggleLabel() const;
    bool shadowOn() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<QRectF> toggleArea() const;

    Platform::UserDefaults& m_defaults;
    QString m_text;
    bool m_toggleHovered = false;
};

}  // namespace NebrikShared
