#pragma once
// The annotation toolbar of a sticker being edited, in a floating window of
// its own at the chrome level: sized to the toolbar (at least 360 × 40),
// placed by AnnotationEditToolbarPlacement, faded in over 0.16 s, and kept
// where the person drags it. It never takes key focus. Main thread only.
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class QLabel;

namespace Platform {
class FloatingWindow;
class WindowStack;
class Scheduler;
class ScreenList;
}  // namespace Platform

namespace NebrikShared {

class AnnotationEditorController;
class AnnotationToolbar;

class PinnedImageEditToolbarWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double fadeSeconds = 0.16;

    PinnedImageEditToolbarWindow(AnnotationEditorController& editor, AnnotationToolbar* toolbar,
                                 Platform::Scheduler& scheduler, Platform::ScreenList& screens,
                                 Platform::WindowStack& stack, bool opaqueFill);
    ~PinnedImageEditToolbarWindow() override;

    AnnotationToolbar* toolbar() const { return m_toolbar; }
    // Shows it by the sticker (its frame in global points, y up), transient for it.
    void showBy(QWidget* sticker, const QRectF& stickerFrame);
    // Lays it out again by the sticker; coalesced to one layout per turn.
    void reflow(const QRectF& stickerFrame);
    void hideWindow();
    // Says under the tools that the picture could not be made; empty hides it.
    void setNotice(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPainterPath outline() const;
    void layoutNow();
    void fadeStep(double start);

    QPointer<AnnotationEditorController> m_editor;
    AnnotationToolbar* m_toolbar = nullptr;
    QLabel* m_notice = nullptr;
    Platform::Scheduler& m_scheduler;
    Platform::ScreenList& m_screens;
    Platform::FloatingWindow* m_floating = nullptr;
    bool m_opaqueFill = false;
    QRectF m_stickerFrame;
    bool m_reflowPending = false;
    std::optional<QPointF> m_userOrigin;  // y up, once dragged
    QPointF m_dragStart;                  // Qt coordinates
    quint64 m_fadeGeneration = 0;
};

}  // namespace NebrikShared
