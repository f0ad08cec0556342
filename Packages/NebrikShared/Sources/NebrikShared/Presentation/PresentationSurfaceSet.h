#pragma once
// The presented screens of a presentation and the overlay and frame over each:
// which screens are presented (the pointer's or a chosen one, or all of them),
// the surfaces kept across screen changes, and what applies to all their
// canvases at once. The windows come from the services' makers; the
// controller decides when. Main thread only.
#include "NebrikAnnotation/RGBAColor.h"
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "NebrikShared/Presentation/PresentationPorts.h"

#include <QList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace NebrikShared {

class LiveCanvasLogic;

class PresentationSurfaceSet {
public:
    // The size of typed text on every canvas.
    static constexpr double textSize = 28;

    // Reads the screens, pointer, scope and makers from `services` when asked.
    explicit PresentationSurfaceSet(const PresentationServices& services) : m_services(services) {}
    PresentationSurfaceSet(const PresentationSurfaceSet&) = delete;
    PresentationSurfaceSet& operator=(const PresentationSurfaceSet&) = delete;

    // --- Screens ---
    QList<RecordingScreen> allScreens() const;
    // The screen under the pointer, else the primary.
    std::optional<RecordingScreen> pointerScreen() const;
    // All screens with the all-screens scope; else the chosen one while it is
    // there, else the pointer's, else the first.
    QList<RecordingScreen> presentedScreens() const;
    QList<Platform::ScreenInfo> presentedScreenInfos() const;
    // Where the toolbar opens: the pointer's screen when presented, else the first presented.
    Platform::ScreenInfo toolbarScreen() const;
    std::optional<uint32_t> presentedDisplayID() const { return m_presentedDisplayID; }
    // The one-screen scope presents the pointer's screen from now on; the other, all.
    void choose(PresentationScope scope);
    void forgetChoice() { m_presentedDisplayID.reset(); }

    // --- Surfaces ---
    // Keeps the surfaces of screens still presented (moved to their new
    // frames), makes the missing ones, handing each new one to `made`, and
    // tears the others down with their frames.
    void rebuild(const std::function<void(PresentationSurfacePort&)>& made);
    // Every surface and frame gone.
    void tearDown();
    bool isEmpty() const { return m_surfaces.empty(); }
    QList<PresentationSurfacePort*> ordered() const;
    PresentationSurfacePort* surface(uint32_t displayID) const;
    PresentationFramePort* frame(uint32_t displayID) const;
    // The surface under the pointer, else the first; none without surfaces.
    std::optional<PresentationSurfacePort*> withPointer() const;
    LiveCanvasLogic* canvasWithPointer() const;

    // --- All canvases at once ---
    bool hasInk() const;
    bool isEditingText() const;
    // The surfaces' windows in display order.
    QList<uint32_t> windowIDs() const;
    bool ownsWindow(uint32_t windowID) const;
    void applyStyle(LiveAnnotationTool tool, const NebrikAnnotation::RGBAColor& color, double inkLifetime);
    void applyBackdrop(LiveAnnotationBackdrop backdrop);
    // The frames around the surfaces show while drawing.
    void showFrames(bool visible);
    // Strokes and shapes being dragged out end where they are.
    void finishGestures();
    // The canvases take the pointer while drawing or editing text, else every click goes through.
    void applyCanvasInteractivity(bool drawing);
    // The same, with the frames, the keyboard and the crosshair; while drawing
    // the surface under the pointer takes the keyboard.
    void applyInteractivity(bool drawing);

private:
    const PresentationServices& m_services;
    std::map<uint32_t, std::unique_ptr<PresentationSurfacePort>> m_surfaces;
    std::map<uint32_t, std::unique_ptr<PresentationFramePort>> m_frames;
    std::optional<uint32_t> m_presentedDisplayID;
};

}  // namespace NebrikShared
