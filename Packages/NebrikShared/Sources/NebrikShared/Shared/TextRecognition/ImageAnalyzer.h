#pragma once
// Analyses an image for Live Text: its text (in the given recognition languages)
// and its QR codes, off the main thread.
//
// ImageAnalyzing is the contract, so that the Live Text classes can be driven by
// a test without an engine; ImageAnalyzer is the real one over
// Platform::TextRecognition.
#include "NebrikShared/Shared/TextRecognition/ImageAnalysis.h"
#include "Platform/Recognition/TextRecognition.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <optional>

namespace NebrikShared {

class ImageAnalyzing {
public:
    using Completion = std::function<void(std::optional<ImageAnalysis>)>;
    virtual ~ImageAnalyzing() = default;

    // Whether analysis can run on this machine at all.
    virtual bool isSupported() const = 0;
    // Starts an analysis and returns at once. The completion runs on the main
    // thread exactly once: with the analysis, or nullopt when it failed or was
    // cancelled through the flag. Called on the main thread.
    virtual void analyze(const QImage& image, const QStringList& languages,
                         const Platform::TextRecognition::CancelFlag& cancelled, Completion completion) = 0;
};

class ImageAnalyzer final : public ImageAnalyzing {
public:
    // The analyser the program shares.
    static ImageAnalyzer& shared();

    bool isSupported() const override;
    // Fails when the text cannot be recognised (no module, none of the
    // languages installed, an unreadable image); QR codes that cannot be read
    // leave the analysis without codes.
    void analyze(const QImage& image, const QStringList& languages,
                 const Platform::TextRecognition::CancelFlag& cancelled, Completion completion) override;

    // The analysis itself, on the calling thread.
    static std::optional<ImageAnalysis> analyzeNow(const QImage& image, const QStringList& languages,
                                                   const Platform::TextRecognition::CancelFlag& cancelled);
};

}  // namespace NebrikShared
