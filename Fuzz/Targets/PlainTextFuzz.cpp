// Plain text from the pasteboard: the input as UTF-8 and as UTF-16, whole and as
// a prefix cut from a larger payload, checked against the well-formedness rules
// of the Unicode standard; and as typed records, the text of a whole write.
#include "NebrikCore/Models/PlainTextDecoding.h"
#include "NebrikCore/Models/UTI.h"
#include "Platform/Text/UnicodeText.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

namespace Fuzz {

using namespace NebrikCore;

namespace {

struct Utf8Scan {
    qsizetype wellFormedPrefix = 0;  // bytes before the first ill-formed sequence
    bool wellFormed = false;
    bool cutAtEnd = false;  // the only fault: the last sequence is cut off
};

// The well-formed byte sequences of UTF-8 (Unicode, chapter 3, table 3-7).
Utf8Scan scanUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto lead = quint8(bytes[i]);
        int trailing = 0;
        quint8 low = 0x80, high = 0xBF;  // range of the first trailing byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
        } else if (lead == 0xE0) {
            trailing = 2;
            low = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            trailing = 2;
        } else if (lead == 0xED) {
            trailing = 2;
            high = 0x9F;
        } else if (lead == 0xF0) {
            trailing = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            trailing = 3;
        } else if (lead == 0xF4) {
            trailing = 3;
            high = 0x8F;
        } else {
            return {i, false, false};
        }
        for (int k = 1; k <= trailing; ++k) {
            if (i + k == n)
                return {i, false, true};
            const auto byte = quint8(bytes[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF))
                return {i, false, false};
        }
        i += trailing + 1;
    }
    return {n, true, false};
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

void checkUtf8(const QByteArray& input)
{
    const Utf8Scan scan = scanUtf8(input);
    const auto strict = Platform::UnicodeText::decodeUtf8Strict(input);
    require(strict.has_value() == scan.wellFormed, "strict decoding accepts exactly the well-formed UTF-8");
    if (strict)
        require(strict->toUtf8() == withoutByteOrderMark(input), "decoded UTF-8 encodes back to its bytes");

    for (const QString& uti : {UTI::plainText, UTI::text}) {
        require(PlainTextDecoding::decode(input, uti) == strict, "whole UTF-8 text decodes strictly");
        const auto prefix = PlainTextDecoding::decodePrefix(input, uti);
        if (scan.wellFormed)
            require(prefix == strict, "a well-formed prefix decodes whole");
        else if (scan.cutAtEnd)
            require(prefix == Platform::UnicodeText::decodeUtf8Strict(input.left(scan.wellFormedPrefix)),
                    "a character cut by the end of a prefix is dropped");
        else
            require(!prefix, "an ill-formed sequence before the end of a prefix decodes to nothing");
    }
}

void checkUtf16(const QByteArray& input)
{
    // The code units as the decoder reads them: after a byte-order mark, big-endian
    // for FE FF, little-endian otherwise, an odd last byte dropped.
    const bool bigEndian = input.startsWith("\xFE\xFF");
    const qsizetype start = bigEndian || input.startsWith("\xFF\xFE") ? 2 : 0;
    const QByteArray body = input.mid(start, (input.size() - start) & ~qsizetype(1));
    QString units;
    for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
        const auto first = quint8(body[i]), second = quint8(body[i + 1]);
        units.append(QChar(char16_t(bigEndian ? (first << 8) | second : (second << 8) | first)));
    }

    const auto whole = PlainTextDecoding::decodeUTF16(input);
    require(whole.has_value() == QStringView(units).isValidUtf16(), "UTF-16 decodes exactly when well-formed");
    if (whole)
        require(*whole == units, "UTF-16 decodes to its code units");
    require(PlainTextDecoding::decode(input, UTI::utf16PlainText) == whole, "whole UTF-16 text decodes strictly");

    std::optional<QString> expectedPrefix;
    if (whole)
        expectedPrefix = whole;
    else if (!units.isEmpty() && units.back().isHighSurrogate() && QStringView(units).chopped(1).isValidUtf16())
        expectedPrefix = units.chopped(1);
    require(PlainTextDecoding::decodePrefix(input, UTI::utf16PlainText) == expectedPrefix,
            "a surrogate pair cut by the end of a prefix is dropped");
}

}  // namespace

int fuzzPlainText(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    checkUtf8(input);
    checkUtf16(input);

    Representations representations;
    for (const TypedRecord& record : typedRecords(input))
        representations.append({record.type, record.data});
    if (const auto text = PlainTextDecoding::text(representations))
        require(!text->isEmpty(), "the text of a write is never empty");
    PlainTextDecoding::utf8Data(representations);
    return 0;
}

}  // namespace Fuzz
