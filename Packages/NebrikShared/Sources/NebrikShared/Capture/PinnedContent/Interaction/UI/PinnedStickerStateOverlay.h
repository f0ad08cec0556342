#pragma once
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedBrowseHintCapsule.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QPointer>
#include <QWidget>

namespace NebrikShared {

class PinnedInteractiveContainerView;

// The transparent layer over the content in the sticker state.
class PinnedStickerStateOverlay final : public QWidget {
    Q_OBJECT
public:
    PinnedStickerStateOverlay(PinnedInteractiveContainerView& container, Platform::Scheduler& scheduler);
    ~PinnedStickerStateOverlay() override;

    // The hint capsule on screen, if any (for tests).
    PinnedBrowseHintCapsule* hintView() const { return m_hint; }
    // The widget the plain wheel scrolls: the first scroll area inside the
    // content (depth first), else the content itself.
    static QWidget* scrollTarget(QWidget* content);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class PinnedInteractiveContainerView;
    // A single click: the hint, unless a second press makes it a double click.
    void clicked();
    void doubleClicked();
    void showBrowseHint();
    void dismissHint();

    PinnedInteractiveContainerView& m_container;
    Platform::Scheduler& m_scheduler;
    QPointer<PinnedBrowseHintCapsule> m_hint;
    Platform::ScheduledAction m_hintWork;
};

}  // namespace NebrikShared
