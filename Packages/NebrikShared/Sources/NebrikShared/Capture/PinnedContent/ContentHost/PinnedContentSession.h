#pragma once
// A sticker's live state as its content views see it: where its window is, how
// it is zoomed, turned and faded, its text and the modes that change what a
// click does, and the few operations a view performs on it (moving and resizing
// the window, zooming by wheel, panning a zoomed part, editing text). The
// session controller (Window/PinnedImageSessionController) is the one
// implementation; the views know only this, so they sit below the window.
//
// Geometry is in global points, origin at the bottom left of the primary
// screen, y up. Main thread only.
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedImageTransformAnimating.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace NebrikShared {

class PinnedContentSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QRectF frame() const = 0;
    virtual bool isVisible() const = 0;
    virtual double opacity() const = 0;
    virtual double scale() const = 0;
    virtual double textFontSize() const = 0;
    virtual QString textContent() const = 0;
    virtual bool isCodeText() const = 0;
    // A text sticker whose text was cut when it was pinned: how many bytes
    // (UTF-8) of the offered text it kept.
    virtual std::optional<qint64> textCutAtBytes() const { return std::nullopt; }
    virtual bool isEditingText() const = 0;
    virtual bool isSelectingImageText() const = 0;
    virtual int rotationQuarterTurns() const = 0;
    virtual bool flipHorizontal() const = 0;
    virtual bool flipVertical() const = 0;
    virtual bool isCommandRevealingTransparentSticker() const = 0;
    virtual bool isBrowsingContent() const = 0;
    virtual std::optional<QRectF> viewportUnitRect() const = 0;

    virtual void setFrame(const QRectF& frame) = 0;
    virtual void setBrowsingContent(bool browsing) = 0;
    virtual void setTextContent(const QString& text) = 0;
    virtual void beginTextEditing() = 0;
    virtual void finishTextEditing() = 0;
    // The view that shows the image's transforms, held weakly.
    virtual void setAnimationHost(PinnedImageTransformAnimating* host) = 0;
    // A wheel zoom about a point of the screen.
    virtual void applyScroll(double deltaY, bool precise, QPointF anchorScreen) = 0;
    // Pans a zoomed-in part of an image.
    virtual void dragViewport(QPointF screenDelta) = 0;
    // An edge drag: an image keeps its aspect, any other sticker takes the frame.
    virtual void resizeFromEdge(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreenLocation,
                                QPointF currentScreenLocation) = 0;
    virtual void resizeFrameFromEdge(const QRectF& startFrame, PinnedImageResizeEdge edge, QPointF startScreenLocation,
                                     QPointF currentScreenLocation) = 0;

Q_SIGNALS:
    // Any published field changed.
    void changed();
    void visibleChanged(bool visible);
};

}  // namespace NebrikShared
