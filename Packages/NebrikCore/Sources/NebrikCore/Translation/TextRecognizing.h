#pragma once
// The contract of a text recogniser, the hand-over between recognition and what
// uses recognised text (copying an image's text, translating it).
//
// Both requests return at once; the recogniser works off the main thread and
// calls the completion on the main thread exactly once, whatever happens. A
// request made with a context object is bound to it: when the context is
// destroyed before the result is ready, the completion is dropped instead (a
// sticker closed while its image is being read is told nothing). Requests are
// made on the main thread.
#include "NebrikCore/Translation/OCROutcome.h"
#include "NebrikCore/Translation/RecognizedLine.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <functional>

class QObject;

namespace NebrikCore {

class TextRecognizing {
public:
    using TextCompletion = std::function<void(OCROutcome)>;
    using LinesCompletion = std::function<void(QList<RecognizedLine>)>;

    virtual ~TextRecognizing() = default;

    // The text of the image encoded in the data (the bytes of an image file):
    // recognised lines joined by "\n" in the recogniser's order, empty when
    // there is none; failed when the data is no image or recognition fails.
    virtual void recognizeText(const QByteArray& imageData, QObject* context, TextCompletion completion) const = 0;

    // The lines of the image in the recogniser's order, boxes normalised with
    // the origin at the bottom left; empty when there is none or recognition
    // fails.
    virtual void recognizeLines(const QImage& image, QObject* context, LinesCompletion completion) const = 0;
};

}  // namespace NebrikCore
