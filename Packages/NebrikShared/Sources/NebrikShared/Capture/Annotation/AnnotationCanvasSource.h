#pragma once
// The document an annotation canvas shows and the engine it is drawn with:
// what the view mapping, the in-place field and the canvas all read. Main
// thread only.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/MosaicEngine.h"

namespace NebrikShared {

class AnnotationCanvasSource {
public:
    virtual ~AnnotationCanvasSource() = default;

    virtual const NebrikAnnotation::AnnotationDocument& document() const = 0;
    // The engine the renderer draws with; kept by the editor for its document.
    virtual NebrikAnnotation::MosaicEngine& mosaic() = 0;
};

}  // namespace NebrikShared
