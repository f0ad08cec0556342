#pragma once
// Copying all the text of an image to the pasteboard once it has been
// recognised, as a sticker's "copy all text" does. Recognition takes seconds;
// whatever the user copied in the meantime wins: when the pasteboard changed
// since the request, the recognised text is not written.
#include "NebrikCore/Translation/TextRecognizing.h"

#include <QByteArray>
#include <functional>

class QObject;

namespace Platform {
class Pasteboard;
}

namespace NebrikShared::RecognizedTextCopy {

enum class Result {
    copied,             // the text is on the pasteboard
    nothingRecognized,  // the image holds no text
    failed,             // the recognition failed
    pasteboardChanged,  // the user copied something else meanwhile: left alone
    refused,            // the window system refused the write
};

// Recognises the text of the image data and writes it, trimmed of white space
// and line breaks, to the pasteboard as the program's own derived write. Bound
// to the context: when it is destroyed first, nothing is written and done is
// not called. done (optional) runs on the main thread with what happened.
void copyAllText(const NebrikCore::TextRecognizing& recognizer, const QByteArray& imageData,
                 Platform::Pasteboard& pasteboard, QObject* context, std::function<void(Result)> done = {});

}  // namespace NebrikShared::RecognizedTextCopy
