#pragma once
// The content of a colour sticker: its colours as a grid of swatches (up to six
// a row), each labelled with its name and hex value; a single colour also with
// its rgb() and hsl() texts. A click on a swatch copies its hex text to the
// clipboard and shows "copied" on it for a moment.
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedCardView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"

#include <QList>

namespace Platform {
class Pasteboard;
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class PinnedColorCopyFeedback;

class PinnedColorView final : public PinnedCardView {
    Q_OBJECT
public:
    // A click copies to `pasteboard`; none: the click copies nothing.
    PinnedColorView(QList<PinnedColor> colors, PinnedContentSession& session, Platform::Scheduler& scheduler,
                    Platform::Pasteboard* pasteboard, Callbacks callbacks, QWidget* parent = nullptr);

    std::optional<int> copiedIndex() const;
    // The rectangle of a cell in view coordinates (for tests and the grid).
    QRectF cellRect(int index) const;

protected:
    void clickedAt(QPointF pointYUp, QSizeF size) override;
    void paintCard(QPainter& painter) override;

private:
    void paintSwatch(QPainter& painter, const QRectF& cell, int index);

    QList<PinnedColor> m_colors;
    Platform::Pasteboard* m_pasteboard = nullptr;
    PinnedColorCopyFeedback* m_feedback = nullptr;
};

}  // namespace NebrikShared
