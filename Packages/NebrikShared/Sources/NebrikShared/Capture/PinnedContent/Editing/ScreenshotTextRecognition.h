#pragma once
// What can be read in an image: the Live Text analysis (text and QR codes) and,
// on their own, the image's QR codes; and one plain text made of the analysis's
// transcript and the QR payloads, for copying everything at once.
//
// Results arrive on the main thread. A request bound to a context object is
// dropped when the context is destroyed first; otherwise every request gets
// exactly one answer. Failures are never reported: no analysis, no codes, no
// text. Requests are made on the main thread.
#include "NebrikShared/Shared/TextRecognition/ImageAnalysis.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace NebrikShared {
class ImageAnalyzing;
}

namespace NebrikShared::ScreenshotTextRecognition {

struct RecognizedQRCode {
    QString payload;
    // Normalised to the image: 0 to 1 on both axes, origin at the bottom left.
    QRectF normalizedBox;
    friend bool operator==(const RecognizedQRCode&, const RecognizedQRCode&) = default;
};

// The Live Text analysis of the image by the analyzer, in the user's
// recognition languages; nullopt when the analyzer cannot read pictures here
// (nothing is attempted) or fails.
void analysis(ImageAnalyzing& analyzer, const QImage& image, QObject* context,
              std::function<void(std::optional<ImageAnalysis>)> completion);

// The QR codes of the image whose content is text, in the order found; empty
// when none can be read.
void qrCodes(const QImage& image, QObject* context, std::function<void(QList<RecognizedQRCode>)> completion);
// The payloads of qrCodes(), in the same order.
void qrPayloads(const QImage& image, QObject* context, std::function<void(QStringList)> completion);

// The transcript trimmed of white space and line breaks (when not empty), then
// each payload, trimmed, that is not empty, not already listed and not part of
// the transcript; joined by "\n". Nothing gives the empty string.
QString mergedText(const QString& transcript, const QStringList& qrPayloads);

// The analysis's transcript (empty without an analysis; none is made here)
// merged with the image's QR payloads; nullopt when that is empty.
void plainText(const QImage& image, const std::optional<ImageAnalysis>& analysis, QObject* context,
               std::function<void(std::optional<QString>)> completion);
// analysis() of the image, then plainText() with it.
void capturePlainText(ImageAnalyzing& analyzer, const QImage& image, QObject* context,
                      std::function<void(std::optional<QString>)> completion);

}  // namespace NebrikShared::ScreenshotTextRecognition
