#pragma once
// Finds where an image holds text: the boxes of its text lines, normalised to
// the image (0 to 1, origin at the bottom left), read in the user's recognition
// languages without language correction. As with Live Text, only the newest
// request counts and requests never overlap.
//
// The callback is bound to the detector: once the detector is destroyed, no
// result reaches it any more (its owner is gone with it). Main thread only.
#include "NebrikShared/Shared/TextRecognition/NewestRequestChain.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <functional>

namespace NebrikShared {

class TextRegionDetector : public QObject {
    Q_OBJECT
public:
    using Result = std::function<void(QList<QRectF>)>;
    // The recognition behind a detection: the line boxes of the image in the
    // languages, delivered on the main thread exactly once (empty on failure).
    using Recognizer = std::function<void(const QImage& image, const QStringList& languages,
                                          const Platform::TextRecognition::CancelFlag& cancelled, Result done)>;

    // Recognises with the recognition module unless another recogniser is given.
    explicit TextRegionDetector(Recognizer recognizer = {}, QObject* parent = nullptr);
    ~TextRegionDetector() override;

    // Calls onResult at once with an empty list, then, unless a newer request or
    // cancel() comes first, once more with the regions found. A null image ends
    // the request after the first call.
    void detect(const QImage& image, Result onResult);
    // Voids every request.
    void cancel();

    qint64 generation() const { return m_chain.generation(); }

    // The boxes of the text lines of an image, on the calling thread.
    static QList<QRectF> recognizeRegions(const QImage& image, const QStringList& languages,
                                          const Platform::TextRecognition::CancelFlag& cancelled);

private:
    Recognizer m_recognizer;
    NewestRequestChain m_chain;
};

}  // namespace NebrikShared
