#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"

#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Recognition/ImageBox.h"
#include "Platform/Recognition/TextRecognition.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPointer>

namespace NebrikShared {

namespace TR = Platform::TextRecognition;
using NebrikCore::OCROutcome;
using NebrikCore::RecognizedLine;

namespace {

// Line requests are taken before whole-text ones.
constexpr int kTextPriority = 0;
constexpr int kLinesPriority = 1;

// Delivers on the main thread, unless the request was bound to a context that
// is gone by then. The guard is made here, on the requesting thread.
template <typename Completion, typename Value>
std::function<void(Value)> deliverer(QObject* context, Completion completion)
{
    QPointer<QObject> guard(context);
    const bool bound = context != nullptr;
    return [guard, bound, completion = std::move(completion)](Value value) {
        Platform::MainThread::post([guard, bound, completion, value = std::move(value)]() mutable {
            if (bound && !guard)
                return;
            completion(std::move(value));
        });
    };
}

}  // namespace

QStringList VisionTextRecognizer::resolvedLanguages() const
{
    return recognitionLanguages ? *recognitionLanguages : OCRLanguagePreference::languages();
}

OCROutcome VisionTextRecognizer::recognizeTextNow(const QByteArray& imageData, const QStringList& languages)
{
    QBuffer buffer;
    buffer.setData(imageData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A photo taken on its side is read upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return OCROutcome::failed();
    const auto lines = TR::recognize(image, TR::Request{TR::dataNamesFor(languages), true, {}});
    if (!lines)
        return OCROutcome::failed();
    QStringList texts;
    for (const TR::Line& line : *lines)
        texts.append(line.text);
    return OCROutcome::recognized(texts.join(QLatin1Char('\n')));
}

QList<RecognizedLine> VisionTextRecognizer::recognizeLinesNow(const QImage& image, const QStringList& languages)
{
    QList<RecognizedLine> result;
    const auto lines = TR::recognize(image, TR::Request{TR::dataNamesFor(languages), true, {}});
    for (const TR::Line& line : lines.value_or(QList<TR::Line>()))
        result.append(
            RecognizedLine{line.text, Platform::ImageBox::normalized(line.box, image.size()), line.confidence});
    return result;
}

void VisionTextRecognizer::recognizeText(const QByteArray& imageData, QObject* context, TextCompletion completion) const
{
    const QStringList languages = resolvedLanguages();
    auto deliver = deliverer<TextCompletion, OCROutcome>(context, std::move(completion));
    TR::start([imageData, languages, deliver] { deliver(recognizeTextNow(imageData, languages)); }, kTextPriority);
}

void VisionTextRecognizer::recognizeLines(const QImage& image, QObject* context, LinesCompletion completion) const
{
    const QStringList languages = resolvedLanguages();
    // Timings for the log line only: how long the request queued and ran.
    QElapsedTimer sinceCall;
    sinceCall.start();
    auto deliver = deliverer<LinesCompletion, QList<RecognizedLine>>(context, std::move(completion));
    TR::start(
        [image, languages, deliver, sinceCall] {
            const double startTime = sinceCall.nsecsElapsed() / 1e9;
            QList<RecognizedLine> lines = recognizeLinesNow(image, languages);
            const double endTime = sinceCall.nsecsElapsed() / 1e9;
            const QString message = QString::asprintf(
                "tesseract recognition: queued %.0fms + perform %.0fms (%dx%d, %d language(s), %d line(s))",
                startTime * 1000.0, (endTime - startTime) * 1000.0, image.width(), image.height(),
                int(languages.size()), int(lines.size()));
            TranslationDiagnostics::write(QStringLiteral("note  ") + message);
            deliver(std::move(lines));
        },
        kLinesPriority);
}

}  // namespace NebrikShared
