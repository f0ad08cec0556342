#pragma once
// Video cameras: which ones the machine has and a live source of frames from
// one of them.
//
// Backends: the machine's V4L2 capture nodes, read through libavdevice in
// libstikto-recording.so (loaded by the first camera use, never at launch); a
// synthetic camera that paints a moving test card (for machines and test
// desktops without a camera); and no camera at all.
//
// Ids: a V4L2 camera is named by its /dev/v4l/by-id/ link, which stays the same
// across reconnects and reboots (/dev/videoN does not), else by its device path.
// A list never names one id twice (the first device keeps it).
//
// Threads: devices() and canOpen() may run on any thread and may block
// briefly (they open device nodes). A Source's open(), resize() and close()
// block and belong on a worker (the camera session's serial queue), never the
// main thread. onFrame is called on the source's own thread, one frame at a
// time; the image is BGRA (Format_RGB32), top row first, and is the receiver's.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform::Camera {

struct Device {
    QString id;
    QString name;
    // The node to open.
    QString path;
    friend bool operator==(const Device&, const Device&) = default;
};

// Why a camera could not be opened.
enum class OpenFailure { none, missing, refused, failed };

class Source {
public:
    virtual ~Source() = default;
    // Starts frames at the supported size nearest the wanted one (the largest
    // up to it, else the smallest above it), about 30 per second.
    virtual bool open(QSize wanted, OpenFailure* failure, QString* error) = 0;
    // Restarts frames at another size; false when the camera failed (it is then closed).
    virtual bool resize(QSize wanted) = 0;
    // Stops frames; onFrame is not called after it returns. Idempotent.
    virtual void close() = 0;
    // The size frames come in now; empty when closed.
    virtual QSize size() const = 0;

    // Set before open().
    std::function<void(QImage frame)> onFrame;
};

class System {
public:
    virtual ~System() = default;
    virtual QList<Device> devices() = 0;
    // The device with the id, else nothing.
    std::optional<Device> device(const QString& id);
    // The first device, else nothing.
    std::optional<Device> defaultDevice();
    // Whether the device exists and opens (permission refused counts as not).
    virtual bool canOpen(const Device& device) = 0;
    virtual std::unique_ptr<Source> makeSource(const Device& device) = 0;
    // The largest size of the device up to `limit`, else nothing (unknown).
    virtual std::optional<QSize> largestSize(const Device& device, QSize limit) = 0;

    // The process's cameras: the machine's (V4L2 through the recording module;
    // none without the module) unless another system was installed.
    static System& shared();
    // Installs a system for the whole process (nullptr restores the machine's).
    // The caller keeps it alive while installed. Main thread, before use.
    static void setShared(System* system);
};

// One camera, "synthetic" ("Test Card"): colour bars with a red left edge, a
// disc crossing them and a frame counter, at 30 frames per second.
std::unique_ptr<System> makeSyntheticSystem();
// A machine without a camera.
std::unique_ptr<System> makeEmptySystem();

// The test card's frame `number` at a size, for tests of the picture.
QImage syntheticFrame(QSize size, int number);

}  // namespace Platform::Camera
