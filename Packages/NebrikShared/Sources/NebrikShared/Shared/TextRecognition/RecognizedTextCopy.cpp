#include "NebrikShared/Shared/TextRecognition/RecognizedTextCopy.h"

#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Text/UnicodeText.h"

#include <QPointer>

namespace NebrikShared::RecognizedTextCopy {

void copyAllText(const NebrikCore::TextRecognizing& recognizer, const QByteArray& imageData,
                 Platform::Pasteboard& pasteboard, QObject* context, std::function<void(Result)> done)
{
    const qint64 countAtRequest = pasteboard.changeCount();
    // The pasteboards live for the whole run; the guard covers the context.
    Platform::Pasteboard* target = &pasteboard;
    recognizer.recognizeText(imageData, context,
                             [target, countAtRequest, done = std::move(done)](NebrikCore::OCROutcome outcome) {
                                 const auto report = [&](Result result) {
                                     if (done)
                                         done(result);
                                 };
                                 const QString* text = outcome.recognizedText();
                                 if (!text)
                                     return report(Result::failed);
                                 const QString trimmed = Platform::UnicodeText::trimmed(*text);
                                 if (trimmed.isEmpty())
                                     return report(Result::nothingRecognized);
                                 if (target->changeCount() != countAtRequest)
                                     return report(Result::pasteboardChanged);
                                 const bool written =
                                     OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, trimmed,
                                                          *target);
                                 report(written ? Result::copied : Result::refused);
                             });
}

}  // namespace NebrikShared::RecognizedTextCopy
