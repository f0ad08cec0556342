#pragma once
// A recording side for region-session tests: each request goes to the
// function a test sets; one left unset does nothing and answers the default
// (no bar, mp4, no pin, no camera).
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"

#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class RecordingHandOffStub final : public RecordingHandOff, private RecordingArmedPreviewPort {
public:
    struct Previews {
        std::function<void(const QRectF&)> showCamera;
        std::function<bool()> cameraHasWindow;
        std::function<void()> presentCameraMenu;
        std::function<void(const QRectF&)> refreshEffects;
        std::function<void(const QRectF&)> follow;
        std::function<void(bool hidden, const QRectF&)> setHidden;
        std::function<void()> beep;
    };

    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> startFromPicker_;
    std::function<void()> handOffArmedPreview_;
    std::function<void(bool force)> endArmedCameraPreview_;
    std::function<void()> endArmedEffectsPreview_;
    std::function<QWidget*(RecordingArmedBarPorts, QWidget*)> makeArmedBar_;
    std::function<RecordingFormat()> armedFormat_;
    std::function<bool()> armedPinAfterGIF_;
    std::function<bool()> armedCamera_;
    std::function<void(bool)> setArmedCamera_;
    Previews previews;

    void startFromPicker(const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format, bool pin) override
    {
        if (startFromPicker_)
            startFromPicker_(rect, window, format, pin);
    }
    void handOffArmedPreview() override
    {
        if (handOffArmedPreview_)
            handOffArmedPreview_();
    }
    void endArmedCameraPreview(bool force) override
    {
        if (endArmedCameraPreview_)
            endArmedCameraPreview_(force);
    }
    void endArmedEffectsPreview() override
    {
        if (endArmedEffectsPreview_)
            endArmedEffectsPreview_();
    }
    QWidget* makeArmedBar(RecordingArmedBarPorts ports, QWidget* parent) override
    {
        return makeArmedBar_ ? makeArmedBar_(std::move(ports), parent) : nullptr;
    }
    RecordingFormat armedFormat() const override { return armedFormat_ ? armedFormat_() : RecordingFormat::mp4; }
    bool armedPinAfterGIF() const override { return armedPinAfterGIF_ && armedPinAfterGIF_(); }
    bool armedCamera() const override { return armedCamera_ && armedCamera_(); }
    void setArmedCamera(bool on) override
    {
        if (setArmedCamera_)
            setArmedCamera_(on);
    }
    RecordingArmedPreviewPort& armedPreviews() override { return *this; }

private:
    void showCamera(const QRectF& region) override
    {
        if (previews.showCamera)
            previews.showCamera(region);
    }
    bool cameraHasWindow() const override { return previews.cameraHasWindow && previews.cameraHasWindow(); }
    void presentCameraMenu() override
    {
        if (previews.presentCameraMenu)
            previews.presentCameraMenu();
    }
    void refreshEffects(const QRectF& region) override
    {
        if (previews.refreshEffects)
            previews.refreshEffects(region);
    }
    void follow(const QRectF& region) override
    {
        if (previews.follow)
            previews.follow(region);
    }
    void setHidden(bool hidden, const QRectF& region) override
    {
        if (previews.setHidden)
            previews.setHidden(hidden, region);
    }
    void beep() override
    {
        if (previews.beep)
            previews.beep();
    }
};

}  // namespace NebrikShared
