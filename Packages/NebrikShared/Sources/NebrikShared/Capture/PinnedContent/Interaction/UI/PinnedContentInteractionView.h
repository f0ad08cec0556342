#pragma once
// A transparent layer over content that forwards the pointer to
// PinnedContentInteraction: it moves its window, starts side resizes, routes
// the wheel and reports hover, motion, double clicks and right clicks.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedContentInteraction.h"

#include <QWidget>

class QAbstractScrollArea;

namespace NebrikShared {

class PinnedContentInteractionView : public QWidget {
    Q_OBJECT
public:
    using Callbacks = PinnedContentInteraction::Callbacks;

    explicit PinnedContentInteractionView(Callbacks callbacks, QWidget* parent = nullptr);

    // Replaces the callbacks given earlier.
    void setCallbacks(Callbacks callbacks) { m_interaction.setCallbacks(std::move(callbacks)); }

    // The first scroll area under `root`, depth first in child order, never
    // this layer nor anything inside it.
    QAbstractScrollArea* firstScrollArea(QWidget* root) const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void pressed(QMouseEvent* event, int clickCount);
    void makeWindowKey();

    quint32 m_lastUserTime = 0;
    PinnedContentInteraction m_interaction;
};

}  // namespace NebrikShared
