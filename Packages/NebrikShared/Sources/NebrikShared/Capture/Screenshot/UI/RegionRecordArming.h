#pragma once
// An armed recording of a committed region: the region stays on the frozen
// picture with its border and handles, and the recording's bar floats beside
// it, placed as the annotation toolbar is (at least 240 points wide). The bar
// comes from the recording work through RecordingHandOff; without one the
// region is armed with Return and a double click only. A changed region
// records the region, not the picked window.
// Rectangles are the overlay's points (y up). Main thread.
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"
#include "NebrikShared/Capture/Screenshot/RegionToolbarPlacement.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

class QWidget;

namespace NebrikShared {

class RegionFloatingBar;

class RegionRecordArming final : public QObject {
public:
    struct Hooks {
        std::function<QRectF(const QRectF&)> toWidget;
        std::function<void()> onStart;
        std::function<void()> onCancel;
        std::function<void()> onSwitchToScreenshot;
        std::function<void()> onCameraMenu;
        // The bar's camera choice and effects changed.
        std::function<void(bool)> onCameraChanged;
        std::function<void()> onEffectsChanged;
    };

    // A child of the overlay.
    static RegionRecordArming* arm(QWidget& overlay, QSizeF bounds, const QRectF& region,
                                   std::optional<uint32_t> window, RecordingHandOff* handOff, Hooks hooks);
    ~RegionRecordArming() override;

    const QRectF& region() const { return m_region; }
    std::optional<uint32_t> window() const { return m_window; }
    RecordingFormat format() const;
    bool pinAfterGIF() const;
    RegionFloatingBar* bar() const;
    std::optional<QRectF> barFrame() const;
    // The region changed: the window is no longer what is recorded.
    void setRegion(const QRectF& region);
    void setBarHidden(bool hidden);

    // The diagnostics line of a start.
    static QString startLogLine(RecordingFormat format, bool pinAfterGIF);

private:
    RegionRecordArming(QWidget& overlay, QSizeF bounds, const QRectF& region, std::optional<uint32_t> window,
                       RecordingHandOff* handOff, Hooks hooks);
    void layoutBar();

    QSizeF m_bounds;
    QRectF m_region;
    std::optional<uint32_t> m_window;
    RecordingHandOff* m_handOff;
    Hooks m_hooks;
    QPointer<RegionFloatingBar> m_bar;
    std::optional<QPointF> m_manualAnchor;
    RegionToolbarPlacement::Drag m_drag;
};

}  // namespace NebrikShared
