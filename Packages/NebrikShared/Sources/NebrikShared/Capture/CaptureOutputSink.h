#pragma once
// Where the capture toolkit's finished captures go: the host supplies a sink,
// which saves and copies each screenshot or recording as it sees fit and then
// reports the delivery through onDelivered, once per delivery, on the main
// thread. The clipboard helpers are shared by every sink and by the capture
// card: they mark the write as this program's own (kind alreadyRecorded) so a
// clipboard recorder does not record the capture a second time.
#include "NebrikShared/Capture/CaptureDelivery.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class CaptureOutputSink {
public:
    virtual ~CaptureOutputSink() = default;

    std::function<void(const CaptureDelivery&)> onDelivered;

    // A finished screenshot; also to the clipboard when asked.
    virtual void deliver(const QByteArray& png, bool copyToClipboard) = 0;
    // A finished recording (movie, GIF or audio file).
    virtual void deliverFile(const QString& path) = 0;

    // Always copies.
    void deliver(const QByteArray& png) { deliver(png, true); }

    // One item of image/png and the source marker. False when the window
    // system refused it.
    static bool writePNGToPasteboard(const QByteArray& png, Platform::Pasteboard& pasteboard);
    // One file URL.
    static bool writeFileToPasteboard(const QString& path, Platform::Pasteboard& pasteboard);
};

}  // namespace NebrikShared
