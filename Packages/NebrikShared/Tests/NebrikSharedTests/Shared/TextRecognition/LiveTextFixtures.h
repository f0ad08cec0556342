#pragma once
// A small analysis laid out in a 1000 × 500 area, and an analyser that answers
// only when the test says so.
#include "NebrikShared/Shared/TextRecognition/ImageAnalysis.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "Platform/Recognition/ImageBox.h"

#include <QList>

namespace LiveTextFixtures {

inline const QSizeF kArea(1000, 500);

inline QRectF box(double x, double y, double width, double height)
{
    return Platform::ImageBox::normalized(QRectF(x, y, width, height), kArea);
}

// Two lines of words (in pixels of the area: "alpha beta gamma" at y 100 to
// 140, "delta epsilon" at y 200 to 240) and a QR code at 700..900 × 100..300.
inline NebrikShared::ImageAnalysis twoLinesAndACode()
{
    using A = NebrikShared::ImageAnalysis;
    A analysis;
    analysis.lines.append(A::Line{QStringLiteral("alpha beta gamma"),
                                  box(100, 100, 420, 40),
                                  {{QStringLiteral("alpha"), box(100, 100, 100, 40)},
                                   {QStringLiteral("beta"), box(250, 100, 100, 40)},
                                   {QStringLiteral("gamma"), box(400, 100, 120, 40)}}});
    analysis.lines.append(A::Line{QStringLiteral("delta epsilon"),
                                  box(100, 200, 300, 40),
                                  {{QStringLiteral("delta"), box(100, 200, 120, 40)},
                                   {QStringLiteral("epsilon"), box(260, 200, 140, 40)}}});
    analysis.codes.append(A::Code{QStringLiteral("https://qr.example/pay"), box(700, 100, 200, 200)});
    return analysis;
}

inline NebrikShared::ImageAnalysis oneWord(const QString& word)
{
    NebrikShared::ImageAnalysis analysis;
    analysis.lines.append({word, box(10, 10, 100, 30), {{word, box(10, 10, 100, 30)}}});
    return analysis;
}

class ManualAnalyzer final : public NebrikShared::ImageAnalyzing {
public:
    struct Call {
        QImage image;
        QStringList languages;
        Platform::TextRecognition::CancelFlag cancelled;
        Completion completion;
    };

    bool supported = true;
    QList<Call> calls;

    bool isSupported() const override { return supported; }
    void analyze(const QImage& image, const QStringList& languages,
                 const Platform::TextRecognition::CancelFlag& cancelled, Completion completion) override
    {
        calls.append({image, languages, cancelled, std::move(completion)});
    }
    // Answers the call with the analysis (nullopt: a failure).
    void finish(int call, std::optional<NebrikShared::ImageAnalysis> analysis)
    {
        auto completion = std::move(calls[call].completion);
        calls[call].completion = nullptr;
        completion(std::move(analysis));
    }
};

}  // namespace LiveTextFixtures
