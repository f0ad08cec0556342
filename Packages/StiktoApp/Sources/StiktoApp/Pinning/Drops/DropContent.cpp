#include "StiktoApp/Pinning/Drops/DropContent.h"

#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikPasteboard/PasteboardMimeTypes.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"

#include <QMimeData>

namespace StiktoApp::DropContent {

bool isAcceptable(const QStringList& mimeTypes)
{
    const QStringList& accepted = PinSourceResolver::acceptedDragTypes();
    for (const QString& mimeType : mimeTypes) {
        // A URL list holds files or web addresses, both accepted; text comes as
        // plain "text/plain" or with any charset.
        if (mimeType == Platform::Pasteboard::uriListType || mimeType.startsWith(QLatin1String("text/plain")))
            return true;
        if (const std::optional<QString> uti = NebrikPasteboard::PasteboardMimeTypes::uti(mimeType))
            if (accepted.contains(*uti))
                return true;
    }
    return false;
}

NebrikCore::Representations representations(const QMimeData& data)
{
    return NebrikPasteboard::ClipboardRepresentations::fromClipboard(Platform::Pasteboard::representationsOf(data));
}

}  // namespace StiktoApp::DropContent
