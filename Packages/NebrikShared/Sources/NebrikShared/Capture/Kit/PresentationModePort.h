#pragma once
// What a running recording knows of presentation mode: whether it is on, the
// windows it shows (kept in the recording's picture) and word of each change.
// Presentation mode implements it and the recording is handed one, so neither
// names the other. Main thread.
#include <QList>
#include <QMetaObject>
#include <cstdint>
#include <functional>

class QObject;

namespace NebrikShared {

class PresentationModePort {
public:
    virtual ~PresentationModePort() = default;

    virtual bool isActive() const = 0;
    virtual QList<uint32_t> overlayWindowIDs() const = 0;
    // Calls `changed` after each change for as long as `receiver` lives, or
    // until the connection is broken.
    virtual QMetaObject::Connection observeChanges(QObject* receiver, std::function<void()> changed) = 0;
};

}  // namespace NebrikShared
