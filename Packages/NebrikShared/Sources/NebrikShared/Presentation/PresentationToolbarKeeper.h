#pragma once
// The toolbar window of a presentation: made at the start on the presented
// screen the pointer is on, its buttons wired to the controller's actions, its
// docking stored, and kept on a presented screen as screens and scope change.
// Main thread only.
#include "NebrikShared/Presentation/PresentationPorts.h"

#include <memory>

namespace NebrikShared {

class PresentationController;
class PresentationSurfaceSet;

class PresentationToolbarKeeper {
public:
    PresentationToolbarKeeper(PresentationController& controller, PresentationSurfaceSet& surfaces);
    ~PresentationToolbarKeeper();
    PresentationToolbarKeeper(const PresentationToolbarKeeper&) = delete;
    PresentationToolbarKeeper& operator=(const PresentationToolbarKeeper&) = delete;

    // Made and shown once; nothing without the services' maker.
    void show();
    void close();
    PresentationToolbarPort* get() const { return m_toolbar.get(); }
    void raise();
    // The screens changed: kept inside its screen's work area (the first
    // screen's when its own is gone), then on a presented screen.
    void screensDidChange();
    // Moved to the first presented screen when its own is not presented.
    void keepOnPresentedScreen();

private:
    PresentationController& m_controller;
    PresentationSurfaceSet& m_surfaces;
    std::unique_ptr<PresentationToolbarPort> m_toolbar;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
