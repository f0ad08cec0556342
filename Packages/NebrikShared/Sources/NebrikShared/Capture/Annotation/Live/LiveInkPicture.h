#pragma once
// The live canvas's ink, drawn from a picture kept while the elements stay the
// same: the laser and the fading redraw come at 60 and 20 Hz over ink that
// mostly does not change. Ink that changes from frame to frame (a drag) is
// drawn straight through; the picture is made once it holds still for a frame.
// So are frames with an element under the typing field, whose content the
// field shows, or elements the eraser holds, which show at half their opacity.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/MosaicEngine.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <QUuid>
#include <optional>

class QPainter;

namespace NebrikShared {

class LiveInkPicture {
public:
    // The document's elements over a canvas of `size` points, at the painter's
    // device pixel ratio.
    void paint(QPainter& painter, const NebrikAnnotation::AnnotationDocument& document,
               NebrikAnnotation::MosaicEngine& mosaic, QSizeF size, std::optional<QUuid> hidden = std::nullopt,
               const QSet<QUuid>& dimmed = {});
    // Whether the last paint came from the kept picture.
    bool lastFromPicture() const { return m_lastFromPicture; }

private:
    QImage m_picture;
    // What the picture shows; empty when it shows nothing yet.
    std::optional<QList<NebrikAnnotation::AnnotationElement>> m_pictureElements;
    // The elements of the last frame drawn without the picture.
    std::optional<QList<NebrikAnnotation::AnnotationElement>> m_lastDirectElements;
    bool m_lastFromPicture = false;
};

}  // namespace NebrikShared
