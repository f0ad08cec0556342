#pragma once
// Opens the annotation editor on an image in a normal window of its own, titled
// by "annotation.window.title", and hands the result to the caller: a finished
// PNG with the chosen action, or a cancellation. The caller's callback runs
// first, then that window closes; each window's result closes that window
// only, so a second `present` while one shows leaves both working.
// Closing a window with its title-bar button hands nothing back.
//
// Nothing in the application opens it today; the editor's test program does.
// Main thread only.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>

namespace Platform {
class Pasteboard;
class UserDefaults;
}  // namespace Platform

namespace NebrikShared {

class AnnotationEditorController;
class AnnotationEditorView;

class AnnotationWindowController final : public QObject {
    Q_OBJECT
public:
    struct Services {
        AnnotationToolbar::Services toolbar;
        Platform::UserDefaults& defaults;
        // What the windows' canvases copy to and paste from.
        Platform::Pasteboard& pasteboard;
        // Where the editors' drawing takes its pictures.
        NebrikAnnotation::PixelBufferPool& pixelBuffers;
    };

    explicit AnnotationWindowController(Services services, QObject* parent = nullptr);
    ~AnnotationWindowController() override;

    // Opens a window on the image; `scale` is image pixels per point. The
    // result comes later, on the main thread. Returns the window.
    QWidget* present(const QImage& image, double scale, std::function<void(const AnnotationResult&)> onResult);

    // The windows open now, oldest first.
    QList<QWidget*> windows() const;
    AnnotationEditorView* editorView(QWidget* window) const;

    // The window's first content size: the image in points (a scale below 1
    // counts as 1), shrunk to fit 1100 × 720 and never enlarged, 52 points
    // added for the toolbar, at least 640 × 460.
    static QSizeF initialContentSize(QSizeF imagePixelSize, double scale);

private:
    Services m_services;
    QList<QPointer<QWidget>> m_windows;
};

}  // namespace NebrikShared
