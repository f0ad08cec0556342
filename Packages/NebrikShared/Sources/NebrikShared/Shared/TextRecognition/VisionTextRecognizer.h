#pragma once
// The system's text recogniser: tesseract through the recognition module, in
// the recognition languages given or, when none are given, in the user's
// preference read afresh at each request (OCRLanguagePreference).
//
// Languages whose data is not installed are left out (each is logged once); a
// recognition fails only when none of its languages is installed. Whole-text
// requests run at a lower priority than line requests, which someone is
// usually waiting for on screen. Every line request writes its timings to the
// translation diagnostics log.
#include "NebrikCore/Translation/TextRecognizing.h"

#include <QStringList>
#include <optional>

namespace NebrikShared {

class VisionTextRecognizer final : public NebrikCore::TextRecognizing {
public:
    explicit VisionTextRecognizer(std::optional<QStringList> recognitionLanguages = std::nullopt)
        : recognitionLanguages(std::move(recognitionLanguages))
    {}

    std::optional<QStringList> recognitionLanguages;

    void recognizeText(const QByteArray& imageData, QObject* context, TextCompletion completion) const override;
    void recognizeLines(const QImage& image, QObject* context, LinesCompletion completion) const override;

    // The languages of a request made now.
    QStringList resolvedLanguages() const;

    // The work of each request, on the calling thread.
    static NebrikCore::OCROutcome recognizeTextNow(const QByteArray& imageData, const QStringList& languages);
    static QList<NebrikCore::RecognizedLine> recognizeLinesNow(const QImage& image, const QStringList& languages);
};

}  // namespace NebrikShared
