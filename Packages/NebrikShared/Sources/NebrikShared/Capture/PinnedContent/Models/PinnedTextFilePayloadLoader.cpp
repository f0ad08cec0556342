#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextFilePayloadLoader.h"

#include "NebrikCore/Models/PlainTextDecoding.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPath.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Text/UnicodeText.h"

namespace NebrikShared::PinnedTextFilePayloadLoader {

using namespace NebrikCore;

namespace {

std::optional<QString> decodedText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return PlainTextDecoding::decodeUTF16(bytes);
    return Platform::UnicodeText::decodeUtf8Strict(bytes);
}

}  // namespace

std::optional<PinnedTextPayload> payloadForFilePath(const QString& path)
{
    if (!UTI::isPlainTextFileExtension(PinnedContentPath::pathExtension(path)))
        return std::nullopt;
    const auto bytes = Platform::RegularFile::readPrefix(path, maxBytes + 1);
    if (!bytes || bytes->isEmpty() || bytes->size() > maxBytes)
        return std::nullopt;
    const auto text = decodedText(*bytes);
    if (!text || Platform::UnicodeText::isBlank(*text))
        return std::nullopt;
    return PinnedTextPayload{*text, PinnedContentPath::lastPathComponent(path), false};
}

}  // namespace NebrikShared::PinnedTextFilePayloadLoader
