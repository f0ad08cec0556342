#pragma once
// What the scroll capture's head-up display and live preview show, and where
// they and the border go. The capture writes the model; `changed` tells the
// views. Geometry is in global points, y up. Main thread.
#include <QFlags>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace NebrikShared {

class ScrollCaptureHUDModel final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    double capturedPoints() const { return m_capturedPoints; }
    const std::optional<QImage>& preview() const { return m_preview; }
    bool reachedBottom() const { return is(Switch::reachedBottom); }
    bool paused() const { return is(Switch::paused); }
    bool awaitingPointer() const { return is(Switch::awaitingPointer); }
    bool autoMode() const { return is(Switch::autoMode); }
    bool autoAvailable() const { return is(Switch::autoAvailable); }
    std::optional<double> progress() const { return m_progress; }
    bool sidebarDetected() const { return is(Switch::sidebarDetected); }

    void setCapturedPoints(double points);
    void setPreview(std::optional<QImage> preview);
    void setReachedBottom(bool on);
    void setPaused(bool on);
    void setAwaitingPointer(bool on);
    void setAutoMode(bool on);
    void setAutoAvailable(bool on);
    void setProgress(std::optional<double> progress);
    void setSidebarDetected(bool on);

    // The localisation key of the hint line.
    QString hintKey() const;
    // "1234 pt", with " · 46%" when the progress is known.
    QString measureText() const;
    // The state icon's name: warning, auto or document.
    QString iconName() const;
    // The hint and the icon are orange.
    bool warns() const { return is(Switch::paused) || is(Switch::awaitingPointer); }

Q_SIGNALS:
    void changed();

private:
    double m_capturedPoints = 0;
    std::optional<QImage> m_preview;
    std::optional<double> m_progress;
    // What the display says of the session, each set on its own by the
    // capture; hintKey() and iconName() rank them.
    enum class Switch : unsigned {
        reachedBottom = 1u << 0,
        paused = 1u << 1,
        awaitingPointer = 1u << 2,
        autoMode = 1u << 3,
        autoAvailable = 1u << 4,
        sidebarDetected = 1u << 5,
    };
    bool is(Switch s) const { return m_switches.testFlag(s); }
    void set(Switch s, bool on);
    QFlags<Switch> m_switches;
};

namespace ScrollCaptureChromeGeometry {

// The border window: the region grown by 3 points on every side.
QRectF borderFrame(const QRectF& region);
// The visible area that placement keeps to: the visible frame of the first
// screen meeting the region, else the region itself.
QRectF visibleArea(const QRectF& region, const QList<QRectF>& screenFrames, const QList<QRectF>& visibleFrames);
// The head-up display's origin (bottom left): under the region, else above
// it, centred and 8 points inside the visible area.
QPointF hudOrigin(QSizeF size, const QRectF& region, const QRectF& visible);
// The preview panel: 200 wide, as tall as the region within 200 … visible − 24.
QSizeF previewSize(const QRectF& region, const QRectF& visible);
// Right of the region, else left of it, 8 points inside the visible area.
QPointF previewOrigin(QSizeF size, const QRectF& region, const QRectF& visible);

}  // namespace ScrollCaptureChromeGeometry

}  // namespace NebrikShared
