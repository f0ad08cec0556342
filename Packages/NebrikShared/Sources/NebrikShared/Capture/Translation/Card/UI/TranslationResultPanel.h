#pragma once
// The floating window of one translation card: a frameless managed panel on
// every workspace that takes the focus when it opens, hosting the card's view.
// It owns what concerns the window: its height (a stacked card follows its
// content within the screen), moving (Ctrl+drag anywhere, or the header, by
// our own pointer tracking, then a slide back inside the screen), resizing by
// the corner grip with the stored size, and the card's keys, Ctrl/Alt+wheel
// and pinch for the text size. Main thread only.
#include "NebrikShared/Capture/Translation/TranslationCardSizing.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "Platform/Windows/WindowLevel.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QPropertyAnimation;

namespace Platform {
class FloatingWindow;
class WindowStack;
class ScreenList;
}  // namespace Platform

namespace NebrikShared {

class PinnedStickerMagnifyEventRouter;
class TranslationResultView;

class TranslationResultPanel final : public QWidget, public TranslationCardFrame {
    Q_OBJECT
public:
    static inline const QString windowTitle = QStringLiteral("translation card");

    // Its window joins `stack`.
    TranslationResultPanel(TranslationResultModel& model, Platform::ScreenList& screens, Platform::WindowStack& stack,
                           QWidget* parent = nullptr);
    ~TranslationResultPanel() override;

    TranslationResultModel& model() const { return m_model; }
    TranslationResultView* view() const { return m_view; }
    TranslationCardSizing& sizing() { return m_sizing; }
    Platform::FloatingWindow* floating() const { return m_floating; }

    // TranslationCardFrame: y-up screen points.
    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool animated) override;
    const QWindow* window() const override;

    void setLevel(Platform::WindowLevel level);
    // Shows the card in front and asks for the focus with the X time of the
    // click that asked (0: the last event's).
    void present(quint32 userTime);
    void startListeningForPinch();
    void stopListeningForPinch();
    void fit(double contentHeight);
    void applyLayoutChange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TranslationCardSizing::CardState state() const;
    void beginMove(QPointF globalPress);
    void endMove();
    bool handleWheel(QWheelEvent* event);

    TranslationResultModel& m_model;
    // The model's, kept for the destructor, which may run after the model's.
    PinnedStickerMagnifyEventRouter* m_pinches;
    TranslationCardSizing m_sizing;
    TranslationResultView* m_view;
    Platform::FloatingWindow* m_floating;
    QPropertyAnimation* m_slide = nullptr;
    std::optional<QPointF> m_movePress;
    QPoint m_moveStartPos;
    QRectF m_gripStart;
};

}  // namespace NebrikShared
