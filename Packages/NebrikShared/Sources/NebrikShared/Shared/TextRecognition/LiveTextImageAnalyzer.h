#pragma once
// Analyses one image at a time for one Live Text overlay and shows the result in
// it. The newest request makes every older one void: its result is dropped, its
// callback never runs, and its recognition is told to stop. A request that
// finds the previous one still running starts once that one has ended, so the
// analyses of one analyser never overlap.
//
// The result is shown only while this analyser and the overlay both still
// exist; destroying either while an analysis runs drops its result, and
// destroying the analyser also stops the recognition, which would only keep a
// worker busy for nothing. The
// languages are the user's recognition languages at the time of the request.
// Main thread only.
#include "NebrikShared/Shared/TextRecognition/NewestRequestChain.h"

#include <QImage>
#include <QObject>
#include <functional>

namespace NebrikShared {

class ImageAnalyzing;
class LiveTextOverlay;

class LiveTextImageAnalyzer : public QObject {
    Q_OBJECT
public:
    // Recognises with `analyzer`, which must outlive it.
    explicit LiveTextImageAnalyzer(ImageAnalyzing& analyzer, QObject* parent = nullptr);
    ~LiveTextImageAnalyzer() override;

    // Empties the overlay at once and analyses the image for it; on success the
    // overlay shows the analysis and onAnalysis runs. A failed analysis leaves the
    // overlay empty and calls onFailure, when given, unless the request was
    // voided or its overlay is gone. Without Live Text support nothing at all
    // happens.
    void analyze(const QImage& image, LiveTextOverlay* overlay, std::function<void()> onAnalysis = {},
                 std::function<void()> onFailure = {});
    // Voids every request and empties the overlay.
    void clear(LiveTextOverlay* overlay);
    // Voids every request and leaves the overlay as it is.
    void cancel();

    qint64 generation() const { return m_chain.generation(); }

private:
    ImageAnalyzing& m_analyzer;
    NewestRequestChain m_chain;
};

}  // namespace NebrikShared
