#include "NebrikShared/Capture/PinnedContent/Editing/ScreenshotTextRecognition.h"

#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Recognition/ImageBox.h"
#include "Platform/Recognition/TextRecognition.h"
#include "Platform/Text/UnicodeText.h"

#include <QPointer>

namespace NebrikShared::ScreenshotTextRecognition {

namespace TR = Platform::TextRecognition;

namespace {

// Codes are usually looked for while someone waits.
constexpr int kCodesPriority = 1;

// Wraps a completion so that it is skipped once a given context is gone. The
// guard is made on the main thread, where the request is made.
template <typename Value>
std::function<void(Value)> boundTo(QObject* context, std::function<void(Value)> completion)
{
    QPointer<QObject> guard(context);
    const bool bound = context != nullptr;
    return [guard, bound, completion = std::move(completion)](Value value) {
        if (bound && !guard)
            return;
        completion(std::move(value));
    };
}

}  // namespace

void analysis(ImageAnalyzing& analyzer, const QImage& image, QObject* context,
              std::function<void(std::optional<ImageAnalysis>)> completion)
{
    auto deliver = boundTo<std::optional<ImageAnalysis>>(context, std::move(completion));
    if (!analyzer.isSupported()) {
        Platform::MainThread::post([deliver] { deliver(std::nullopt); });
        return;
    }
    analyzer.analyze(image, OCRLanguagePreference::languages(), {},
                     [deliver](std::optional<ImageAnalysis> result) { deliver(std::move(result)); });
}

void qrCodes(const QImage& image, QObject* context, std::function<void(QList<RecognizedQRCode>)> completion)
{
    auto deliver = boundTo<QList<RecognizedQRCode>>(context, std::move(completion));
    TR::start(
        [image, deliver] {
            QList<RecognizedQRCode> codes;
            for (const TR::QRCode& code : TR::readQRCodes(image).value_or(QList<TR::QRCode>()))
                codes.append({code.payload, Platform::ImageBox::normalized(code.box, image.size())});
            Platform::MainThread::post([deliver, codes] { deliver(codes); });
        },
        kCodesPriority);
}

void qrPayloads(const QImage& image, QObject* context, std::function<void(QStringList)> completion)
{
    qrCodes(image, context, [completion = std::move(completion)](QList<RecognizedQRCode> codes) {
        QStringList payloads;
        for (const RecognizedQRCode& code : codes)
            payloads.append(code.payload);
        completion(payloads);
    });
}

QString mergedText(const QString& transcript, const QStringList& qrPayloads)
{
    const QString text = Platform::UnicodeText::trimmed(transcript);
    QStringList lines;
    if (!text.isEmpty())
        lines.append(text);
    for (const QString& payload : qrPayloads) {
        const QString trimmed = Platform::UnicodeText::trimmed(payload);
        if (trimmed.isEmpty() || lines.contains(trimmed) || text.contains(trimmed))
            continue;
        lines.append(trimmed);
    }
    return lines.join(QLatin1Char('\n'));
}

void plainText(const QImage& image, const std::optional<ImageAnalysis>& analysis, QObject* context,
               std::function<void(std::optional<QString>)> completion)
{
    const QString transcript = analysis ? analysis->transcript() : QString();
    qrPayloads(image, context, [transcript, completion = std::move(completion)](QStringList payloads) {
        const QString merged = mergedText(transcript, payloads);
        completion(merged.isEmpty() ? std::nullopt : std::optional<QString>(merged));
    });
}

void capturePlainText(ImageAnalyzing& analyzer, const QImage& image, QObject* context,
                      std::function<void(std::optional<QString>)> completion)
{
    QPointer<QObject> guard(context);
    const bool bound = context != nullptr;
    analysis(analyzer, image, context,
             [image, guard, bound, completion = std::move(completion)](std::optional<ImageAnalysis> result) {
                 if (bound && !guard)
                     return;
                 plainText(image, result, guard.data(), completion);
             });
}

}  // namespace NebrikShared::ScreenshotTextRecognition
