#pragma once
// The base of card stickers (colour, file): a press moves the sticker, a press
// near an edge resizes it, a right press opens its menu, and the pointer's
// coming and going is reported. Subclasses draw the card and take clicks or
// double clicks. The card shows only its outline while a fully transparent
// sticker is revealed.
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace NebrikShared {

class PinnedCardView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(bool)> onHoverChanged;
        std::function<void()> onPointerMoved;
        std::function<void(const QPoint& globalPosition)> onRightClick;
    };

    PinnedCardView(PinnedContentSession& session, Callbacks callbacks, QWidget* parent = nullptr);

protected:
    // A click that neither moved nor resized, y up from the lower left.
    virtual void clickedAt(QPointF, QSizeF) {}
    virtual void doubleClicked() {}
    // Draws the card (not called while only the outline shows).
    virtual void paintCard(QPainter& painter) = 0;

    bool isRevealOnly() const;
    PinnedContentSession* session() const { return m_session; }

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pressed(QMouseEvent* event, int clickCount);
    void updateCursor(QPointF viewPoint);

    QPointer<PinnedContentSession> m_session;
    Callbacks m_callbacks;
    PinnedCardPointer m_pointer;
};

}  // namespace NebrikShared
