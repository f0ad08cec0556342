#include "NebrikCore/Models/PlainTextDecoding.h"

#include "NebrikCore/Models/UTI.h"
#include "Platform/Text/UnicodeText.h"

namespace NebrikCore {

namespace PlainTextDecoding {

namespace {

// allowCutPair: the data is a prefix, so a lead surrogate as the very last unit
// is the first half of a character cut off, not an error.
std::optional<QString> decodeUTF16Units(const QByteArray& data, bool allowCutPair)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    qsizetype size = data.size();
    bool bigEndian = false;
    qsizetype start = 0;
    if (size >= 2) {
        if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
            bigEndian = true;
            start = 2;
        } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
            start = 2;
        }
    }
    if ((size - start) % 2 != 0)
        --size;
    QString text;
    text.reserve((size - start) / 2);
    for (qsizetype i = start; i + 1 < size; i += 2) {
        const char16_t unit =
            bigEndian ? char16_t((bytes[i] << 8) | bytes[i + 1]) : char16_t((bytes[i + 1] << 8) | bytes[i]);
        text.append(QChar(unit));
    }
    // Every surrogate must be half of a pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (allowCutPair && i + 1 == text.size()) {
                text.chop(1);
                break;
            }
            return std::nullopt;
        }
        if (QChar::isLowSurrogate(unit))
            return std::nullopt;
    }
    return text;
}

// The bytes are the first one to three bytes of a UTF-8 character whose end was
// cut off: completed by continuation bytes (either extreme, as the lead byte may
// narrow the second byte's range) they would be valid.
bool isCutCharacter(QByteArrayView bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (bytes.size() >= length)
        return false;
    for (const char fill : {'\x80', '\xBF'}) {
        QByteArray completed = bytes.toByteArray();
        completed.append(length - bytes.size(), fill);
        if (Platform::UnicodeText::decodeUtf8Strict(completed))
            return true;
    }
    return false;
}

}  // namespace

const QStringList& preferredUTIs()
{
    static const QStringList utis{UTI::plainText, UTI::text, UTI::utf16PlainText};
    return utis;
}

std::optional<QString> decodeUTF16(const QByteArray& data)
{
    return decodeUTF16Units(data, false);
}

std::optional<QString> decode(const QByteArray& data, const QString& uti)
{
    if (uti == UTI::utf16PlainText)
        return decodeUTF16(data);
    return Platform::UnicodeText::decodeUtf8Strict(data);
}

std::optional<QString> decodePrefix(const QByteArray& data, const QString& uti)
{
    if (uti == UTI::utf16PlainText)
        return decodeUTF16Units(data, true);
    if (auto text = Platform::UnicodeText::decodeUtf8Strict(data))
        return text;
    const QByteArrayView view(data);
    for (qsizetype dropped = 1; dropped <= 3 && dropped <= view.size(); ++dropped) {
        // Only the first bytes of one character may be dropped, never a stray byte
        // the data happens to end with.
        if (!isCutCharacter(view.last(dropped)))
            continue;
        const QByteArrayView head = view.chopped(dropped);
        // Only the cut character itself was there: its text is empty.
        if (head.isEmpty())
            return QString();
        return Platform::UnicodeText::decodeUtf8Strict(head);
    }
    return std::nullopt;
}

std::optional<QString> text(const Representations& representations)
{
    for (const QString& uti : preferredUTIs()) {
        const Representation* representation = firstOfType(representations, uti);
        if (!representation)
            continue;
        auto decoded = decode(representation->data, uti);
        if (decoded && !decoded->isEmpty())
            return decoded;
    }
    return std::nullopt;
}

std::optional<QByteArray> utf8Data(const Representations& representations)
{
    for (const QString& uti : preferredUTIs()) {
        const Representation* representation = firstOfType(representations, uti);
        if (!representation)
            continue;
        if (uti != UTI::utf16PlainText)
            return representation->data;
        if (const auto decoded = decodeUTF16(representation->data))
            return decoded->toUtf8();
    }
    return std::nullopt;
}

}  // namespace PlainTextDecoding

}  // namespace NebrikCore
