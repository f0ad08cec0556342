#pragma once
// The camera entry points of libstikto-recording.so: the machine's V4L2
// capture nodes read through libavdevice, decoded by libavcodec and turned
// into BGRA by libswscale. A table of its own beside the recording's, so the
// two grow apart. Shared by the module and its loader only.
#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace Platform::Camera {

class System;

struct ModuleDevice {
    QString id;
    QString name;
    QString path;
};

// One frame of BGRA pixels, top row first, valid during the call.
using ModuleFrame = std::function<void(const uint8_t* bgra, int width, int height, int stride)>;

struct CameraModuleEntryPoints {
    int version;
    // Capture nodes, by-id links first, each id once.
    QList<ModuleDevice> (*devices)();
    // 0 when the node opens for capture; otherwise errno (EACCES: refused).
    int (*probe)(const QString& path);
    // The sizes the node offers for its capture formats, largest first.
    QList<QSize> (*sizes)(const QString& path);
    // Starts a reading thread that calls `frame` ~30 times a second at `size`;
    // nullptr with errno in *status and the reason when it cannot.
    void* (*open)(const QString& path, QSize size, ModuleFrame frame, int* status, QString* error);
    // Stops the thread (no frame after it returns) and frees the reader.
    void (*close)(void* reader);
};

inline constexpr int kCameraModuleVersion = 1;
inline constexpr char kCameraEntryPointsSymbol[] = "stiktoCameraEntryPoints";

// The machine's cameras through the module; nullptr without the module.
std::unique_ptr<System> makeModuleSystem();

}  // namespace Platform::Camera
