#pragma once
// The snapshots of a presentation: the presented screen under the pointer
// (else the first), either as the host captures it with the ink and the given
// overlays kept, or the ink alone on transparency; encoded to PNG through the
// host and handed on, and a toast says whether it was saved. A picture that
// fails, or that nobody takes, is reported as failed. Answers that arrive
// after the part is gone are dropped. Main thread only.
#include "NebrikShared/Presentation/PresentationPorts.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class PresentationSurfaceSet;

class PresentationSnapshots {
public:
    // `handOn` gives a picture to whoever takes it and says whether anyone did.
    PresentationSnapshots(const PresentationServices& services, const PresentationSurfaceSet& surfaces,
                          std::function<bool(const QByteArray& png)> handOn);
    PresentationSnapshots(const PresentationSnapshots&) = delete;
    PresentationSnapshots& operator=(const PresentationSnapshots&) = delete;

    // Nothing without a presented surface. `keep`: the windows of ours a
    // captured screen keeps (the overlays with the ink).
    void take(bool withBackground, const QList<uint32_t>& keep);

private:
    void encode(const std::optional<QImage>& image);
    void deliver(const std::optional<QByteArray>& png);

    const PresentationServices& m_services;
    const PresentationSurfaceSet& m_surfaces;
    std::function<bool(const QByteArray& png)> m_handOn;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
