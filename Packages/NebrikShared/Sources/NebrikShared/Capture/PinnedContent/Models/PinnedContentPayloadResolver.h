#pragma once
// Turns a pasteboard, a stored clipboard item or a file path into sticker
// payloads. Nothing here makes a document or colour payload, and every text
// payload is plain text (the application decides what is code).
//
// A pasteboard is read once per call: its content can change at any moment
// (another program copies), so the classification and the payload always come
// from the same representations. Everything runs synchronously on the caller's
// thread; failures drop the item or answer nothing. Security-scoped access to a
// file is opened around its resolution and always closed again.
#include "NebrikCore/Models/ClipItem.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared::PinnedContentPayloadResolver {

// The pasteboard's representations, in item order, then type order.
NebrikCore::Representations representations(const Platform::Pasteboard& pasteboard);

// Every payload: one per file when the content is two files or more (unreadable
// ones left out), else the one payload of payload().
QList<PinnedContentPayload> payloads(const Platform::Pasteboard& pasteboard);
QList<PinnedContentPayload> payloads(const NebrikCore::Representations& representations);

// One payload from text, rich text, HTML, image, file or link content: an image
// first, then one file, then a web link (http and https only), then text. Colour
// and other content give nothing. A text payload holds the whole text of the
// most preferred plain-text type, however long (callers bound what they read).
std::optional<PinnedContentPayload> payload(const Platform::Pasteboard& pasteboard);
std::optional<PinnedContentPayload> payload(const NebrikCore::Representations& representations);
// The same rule for a stored clip: its kind, its preview as title, its plain text.
std::optional<PinnedContentPayload> payload(const NebrikCore::ClipItem& item,
                                            const NebrikCore::Representations& representations);

// One file: an image or video, else (when it exists) a PDF, an audio file, a small
// text file, or a file card.
std::optional<PinnedContentPayload> payloadForSingleFilePath(const QString& path);

}  // namespace NebrikShared::PinnedContentPayloadResolver
