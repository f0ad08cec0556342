#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayloadResolver.h"

#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/PlainTextDecoding.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikPasteboard/PasteboardReader.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPath.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextFilePayloadLoader.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Text/UnicodeText.h"

#include <QFileInfo>
#include <QStringList>

namespace NebrikShared::PinnedContentPayloadResolver {

using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

struct Classified {
    std::optional<QString> plainText;
    ClipKind kind;
};

Classified classify(const Representations& representations)
{
    Classified out{PasteboardReader::derivePlainText(representations), ClipKind::other};
    QStringList utis;
    for (const Representation& representation : representations)
        utis.append(representation.uti);
    out.kind = ClipKinds::classify(utis, out.plainText);
    return out;
}

// Runs while access to the path is open.
std::optional<PinnedContentPayload> payloadLocked(const QString& path)
{
    if (auto image = PinnedImagePayloadResolver::payloadForFilePath(path))
        return PinnedContentPayload(std::move(*image));
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QString extension = PinnedContentPath::pathExtension(path);
    if (Platform::UnicodeText::lowercased(extension) == u"pdf")
        return PinnedContentPayload(PinnedPDFPayload{path});
    if (UTI::isAudioFileExtension(extension))
        return PinnedContentPayload(PinnedAudioPayload{path});
    if (auto text = PinnedTextFilePayloadLoader::payloadForFilePath(path))
        return PinnedContentPayload(std::move(*text));
    return PinnedContentPayload(PinnedFilePayload{path});
}

std::optional<PinnedContentPayload> payloadWithAccess(const QString& path)
{
    return SecurityScopedFileAccess::withAccess({path}, [&](const auto&) { return payloadLocked(path); });
}

std::optional<PinnedContentPayload> resolve(ClipKind kind, const QString& title,
                                            const std::optional<QString>& storedPlainText,
                                            const Representations& representations)
{
    if (auto image = PinnedImagePayloadResolver::payload(kind, title, representations))
        return PinnedContentPayload(std::move(*image));
    if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        if (paths.size() != 1)
            return std::nullopt;
        return payloadWithAccess(paths.first());
    }
    std::optional<QString> text = storedPlainText;
    if (!text || text->isEmpty())
        text = PlainTextDecoding::text(representations);
    // Only white space is nothing to pin, as an empty text is.
    if (!text || Platform::UnicodeText::isBlank(*text))
        return std::nullopt;
    if (const auto url = ClipSubkinds::linkURL(text)) {
        const QString scheme = url->scheme().toLower();
        if (scheme == u"http" || scheme == u"https")
            return PinnedContentPayload(PinnedLinkPayload{*url, *text});
    }
    switch (kind) {
    case ClipKind::text:
    case ClipKind::richText:
    case ClipKind::html:
    case ClipKind::link: return PinnedContentPayload(PinnedTextPayload{*text, title, false});
    default: return std::nullopt;
    }
}

}  // namespace

Representations representations(const Platform::Pasteboard& pasteboard)
{
    return ClipboardRepresentations::read(pasteboard);
}

QList<PinnedContentPayload> payloads(const Platform::Pasteboard& pasteboard)
{
    return payloads(representations(pasteboard));
}

QList<PinnedContentPayload> payloads(const Representations& representations)
{
    if (representations.isEmpty())
        return {};
    if (classify(representations).kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        if (paths.size() >= 2) {
            QList<PinnedContentPayload> out;
            for (const QString& path : paths)
                if (auto one = payloadWithAccess(path))
                    out.append(std::move(*one));
            return out;
        }
    }
    if (auto one = payload(representations))
        return {std::move(*one)};
    return {};
}

std::optional<PinnedContentPayload> payload(const Platform::Pasteboard& pasteboard)
{
    return payload(representations(pasteboard));
}

std::optional<PinnedContentPayload> payload(const Representations& representations)
{
    if (representations.isEmpty())
        return std::nullopt;
    const Classified content = classify(representations);
    if (content.kind == ClipKind::color || content.kind == ClipKind::other)
        return std::nullopt;
    const QString title = PasteboardReader::preview(content.kind, content.plainText, representations, std::nullopt);
    // The kind and the title come from the text's first bytes (as the
    // clipboard history reads it); the sticker takes the whole text. Without a
    // plain-text type, the text derived from the others stands.
    std::optional<QString> whole = PlainTextDecoding::text(representations);
    if (!whole || whole->isEmpty())
        whole = content.plainText;
    return resolve(content.kind, title, whole, representations);
}

std::optional<PinnedContentPayload> payload(const ClipItem& item, const Representations& representations)
{
    return resolve(item.kind, item.preview, item.plainText, representations);
}

std::optional<PinnedContentPayload> payloadForSingleFilePath(const QString& path)
{
    return payloadWithAccess(path);
}

}  // namespace NebrikShared::PinnedContentPayloadResolver
