#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"

#include "Platform/Concurrency/MainThread.h"
#include "Platform/Recognition/ImageBox.h"

namespace NebrikShared {

namespace TR = Platform::TextRecognition;

ImageAnalyzer& ImageAnalyzer::shared()
{
    static ImageAnalyzer analyzer;
    return analyzer;
}

bool ImageAnalyzer::isSupported() const
{
    return TR::isAvailable();
}

std::optional<ImageAnalysis> ImageAnalyzer::analyzeNow(const QImage& image, const QStringList& languages,
                                                       const TR::CancelFlag& cancelled)
{
    const QStringList dataNames = TR::dataNamesFor(languages);
    const auto lines = TR::recognize(image, TR::Request{dataNames, true, cancelled});
    if (!lines)
        return std::nullopt;
    const QSizeF size = image.size();
    ImageAnalysis analysis;
    for (const TR::Line& line : *lines) {
        ImageAnalysis::Line analysed{line.text, Platform::ImageBox::normalized(line.box, size), {}};
        for (const TR::Word& word : line.words)
            analysed.words.append({word.text, Platform::ImageBox::normalized(word.box, size)});
        analysis.lines.append(analysed);
    }
    if (cancelled && cancelled->load())
        return std::nullopt;
    for (const TR::QRCode& code : TR::readQRCodes(image).value_or(QList<TR::QRCode>()))
        analysis.codes.append({code.payload, Platform::ImageBox::normalized(code.box, size)});
    return analysis;
}

void ImageAnalyzer::analyze(const QImage& image, const QStringList& languages, const TR::CancelFlag& cancelled,
                            Completion completion)
{
    TR::start([image, languages, cancelled, completion = std::move(completion)]() mutable {
        auto analysis = analyzeNow(image, languages, cancelled);
        Platform::MainThread::post([analysis = std::move(analysis), completion = std::move(completion)]() mutable {
            completion(std::move(analysis));
        });
    });
}

}  // namespace NebrikShared
