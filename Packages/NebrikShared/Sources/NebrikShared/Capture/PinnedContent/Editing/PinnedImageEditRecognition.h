#pragma once
// Recognised text while a sticker's picture is edited: when the editor's
// recognition mode turns on, a Live Text overlay goes over the canvas and the
// picture (as it stands, without annotations or crop) is recognised again,
// text and QR codes; the words become selectable in place, every item is
// outlined for 0.8 s, and the editor's copy-all command copies the transcript
// merged with the QR payloads. Turning the mode off removes the overlay and
// drops a recognition still running; so does the end of the session.
//
// The overlay's widget is the host's (OverlayHost); this class keeps the
// state and the timers. Main thread only.
#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class AnnotationEditorController;
class ImageAnalyzing;
class LiveTextImageAnalyzer;

class PinnedImageEditRecognition final : public QObject {
    Q_OBJECT
public:
    static constexpr double highlightSeconds = 0.8;

    // Reads the QR payloads of a picture; the answer comes on the main thread
    // unless the context is gone first.
    using QRPayloadReader =
        std::function<void(const QImage& image, QObject* context, std::function<void(QStringList)> done)>;
    struct Services {
        Platform::Scheduler& scheduler;
        // Where copy-all writes (the general pasteboard in the program).
        Platform::Pasteboard& pasteboard;
        // None: pictures are not read.
        ImageAnalyzing* analyzer = nullptr;
        // ScreenshotTextRecognition::qrPayloads when empty; asked only when
        // the analysis fails, since an analysis holds the picture's codes.
        QRPayloadReader readQRPayloads;
    };
    struct OverlayHost {
        // Lays a new overlay over the canvas; null when there is no canvas.
        std::function<LiveTextOverlay*()> show;
        // Removes the overlay show() made.
        std::function<void()> remove;
    };

    PinnedImageEditRecognition(AnnotationEditorController& editor, Services services, OverlayHost host);
    ~PinnedImageEditRecognition() override;

    // Whether pictures can be recognised here; the editor offers the mode only then.
    bool isSupported() const;
    // Whether pictures can be read with this analyzer (nothing: they cannot).
    static bool isSupported(ImageAnalyzing* analyzer);
    // Leaves the mode's overlay and recognition (the session ends).
    void end();
    // Copies the merged text as this program's derived write; false when none
    // is known or the write failed.
    bool copyAll();

    // The merged text of the last recognition; none when nothing was found or
    // none is known.
    const std::optional<QString>& text() const { return m_text; }
    LiveTextOverlay* overlay() const { return m_overlay.data(); }
    bool isRunning() const { return m_running; }

private:
    void modeChanged(bool on);
    void enter();
    void exit();
    void run();
    void finish(const QString& transcript, const QStringList& payloads);

    QPointer<AnnotationEditorController> m_editor;
    Services m_services;
    OverlayHost m_host;
    std::unique_ptr<LiveTextImageAnalyzer> m_analyzer;
    ImageAnalyzing* m_analyzing = nullptr;
    QPointer<LiveTextOverlay> m_overlay;
    bool m_overlayShown = false;
    bool m_lastMode = false;
    bool m_running = false;
    // Voids the QR answer of an older recognition.
    quint64 m_generation = 0;
    std::optional<QString> m_text;
    Platform::ScheduledAction m_highlightReset;
};

}  // namespace NebrikShared
