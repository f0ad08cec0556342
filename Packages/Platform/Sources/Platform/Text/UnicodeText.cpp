#include "Platform/Text/UnicodeText.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

namespace Platform::UnicodeText {

namespace {

const UChar* utf16(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

// Character break iterators are costly to create; each thread keeps one.
icu::BreakIterator* characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            it.reset();
        return it;
    }();
    return iterator.get();
}

QString normalize(QStringView text, bool compose)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || !normalizer)
        return text.toString();
    const icu::UnicodeString source(false, utf16(text), int32_t(text.size()));
    icu::UnicodeString result;
    normalizer->normalize(source, result, status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

template <typename Mapper>
QString mapCase(QStringView text, Mapper mapper, const char* locale = "")
{
    if (text.isEmpty())
        return QString();
    QString out;
    int32_t capacity = int32_t(text.size()) + 16;
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.resize(capacity);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            mapper(reinterpret_cast<UChar*>(out.data()), capacity, utf16(text), int32_t(text.size()), locale, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            capacity = length;
            continue;
        }
        if (U_FAILURE(status))
            return text.toString();
        out.resize(length);
        return out;
    }
    return text.toString();
}

}  // namespace

QList<qsizetype> graphemeBoundaries(QStringView text)
{
    QList<qsizetype> bounds;
    bounds.append(0);
    if (text.isEmpty())
        return bounds;
    icu::BreakIterator* it = characterIterator();
    if (!it) {
        // Without ICU data fall back to code points.
        for (qsizetype i = 0; i < text.size();) {
            i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
            bounds.append(i);
        }
        return bounds;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUChars(nullptr, utf16(text), int64_t(text.size()), &status);
    if (U_FAILURE(status))
        return {0, text.size()};
    it->setText(ut, status);
    if (U_SUCCESS(status))
        for (int32_t pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next())
            bounds.append(pos);
    utext_close(ut);
    if (bounds.last() != text.size())
        bounds.append(text.size());
    return bounds;
}

QStringList graphemeClusters(QStringView text)
{
    const QList<qsizetype> bounds = graphemeBoundaries(text);
    QStringList clusters;
    clusters.reserve(bounds.size() - 1);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        clusters.append(text.mid(bounds[i], bounds[i + 1] - bounds[i]).toString());
    return clusters;
}

qsizetype graphemeCount(QStringView text)
{
    return graphemeBoundaries(text).size() - 1;
}

QString prefixGraphemes(QStringView text, qsizetype count)
{
    if (count <= 0)
        return QString();
    const QList<qsizetype> bounds = graphemeBoundaries(text);
    if (count >= bounds.size() - 1)
        return text.toString();
    return text.left(bounds[count]).toString();
}

bool isWhitespaceOrNewline(char32_t codePoint)
{
    return u_isUWhiteSpace(UChar32(codePoint));
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QString trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end) {
        char32_t c = text[start].unicode();
        qsizetype width = 1;
        if (text[start].isHighSurrogate() && start + 1 < end && text[start + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[start], text[start + 1]);
            width = 2;
        }
        if (!isWhitespaceOrNewline(c))
            break;
        start += width;
    }
    while (end > start) {
        char32_t c = text[end - 1].unicode();
        qsizetype width = 1;
        if (text[end - 1].isLowSurrogate() && end - 2 >= start && text[end - 2].isHighSurrogate()) {
            c = QChar::surrogateToUcs4(text[end - 2], text[end - 1]);
            width = 2;
        }
        if (!isWhitespaceOrNewline(c))
            break;
        end -= width;
    }
    return text.mid(start, end - start).toString();
}

bool isBlank(QStringView text)
{
    return trimmed(text).isEmpty();
}

QString nfc(QStringView text)
{
    return normalize(text, true);
}
QString nfd(QStringView text)
{
    return normalize(text, false);
}

namespace {

// Whether the text is in NFC as it is, told without a copy: text whose every
// unit lies below U+0300 (where the combining marks begin) always is.
bool isSurelyNFC(QStringView text)
{
    if (std::all_of(text.begin(), text.end(), [](QChar unit) { return unit.unicode() < 0x300; }))
        return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !normalizer)
        return false;
    const icu::UnicodeString source(false, utf16(text), int32_t(text.size()));
    const UNormalizationCheckResult result = normalizer->quickCheck(source, status);
    return U_SUCCESS(status) && result == UNORM_YES;
}

}  // namespace

bool canonicallyEqual(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    // Two texts in NFC already are equivalent only when equal: a history of
    // thousands compared with each new pin normalises nothing.
    if (isSurelyNFC(a) && isSurelyNFC(b))
        return false;
    return nfc(a) == nfc(b);
}

QString lowercased(QStringView text)
{
    return mapCase(text, u_strToLower);
}
QString uppercased(QStringView text)
{
    return mapCase(text, u_strToUpper);
}

QString uppercased(QStringView text, const QString& localeIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(localeIdentifier.toStdString(), status);
    if (U_FAILURE(status))
        return uppercased(text);
    return mapCase(text, u_strToUpper, locale.getName());
}

QString caseFolded(QStringView text)
{
    // u_strFoldCase takes options where the case mappers take a locale: the
    // default (not Turkic) full folding.
    return mapCase(text, [](UChar* dest, int32_t capacity, const UChar* source, int32_t length, const char*,
                            UErrorCode* status) {
        return u_strFoldCase(dest, capacity, source, length, U_FOLD_CASE_DEFAULT, status);
    });
}

QString foldedForSearch(QStringView text)
{
    const QString decomposed = nfd(text);
    QString bare;
    bare.reserve(decomposed.size());
    for (const char32_t c : codePoints(decomposed)) {
        if (u_charType(UChar32(c)) == U_NON_SPACING_MARK)
            continue;
        if (QChar::requiresSurrogates(c)) {
            bare.append(QChar(QChar::highSurrogate(c)));
            bare.append(QChar(QChar::lowSurrogate(c)));
        } else {
            bare.append(QChar(char16_t(c)));
        }
    }
    return caseFolded(bare);
}

bool isAlphabetic(char32_t codePoint)
{
    return u_hasBinaryProperty(UChar32(codePoint), UCHAR_ALPHABETIC);
}

bool isLowercase(char32_t codePoint)
{
    return u_hasBinaryProperty(UChar32(codePoint), UCHAR_LOWERCASE);
}

bool isCased(char32_t codePoint)
{
    return u_hasBinaryProperty(UChar32(codePoint), UCHAR_CASED);
}

bool hasNumericType(char32_t codePoint)
{
    return u_getIntPropertyValue(UChar32(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isSpaceSeparator(char32_t codePoint)
{
    return u_charType(UChar32(codePoint)) == U_SPACE_SEPARATOR;
}

bool isLetterOrMark(char32_t codePoint)
{
    return (U_GET_GC_MASK(UChar32(codePoint)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

char32_t firstCodePoint(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (text[0].isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

QList<char32_t> codePoints(QStringView text)
{
    QList<char32_t> result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result.append(QChar::surrogateToUcs4(text[i], text[i + 1]));
            ++i;
        } else {
            result.append(text[i].unicode());
        }
    }
    return result;
}

int hexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80)
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;  // overlong
            else if (lead == 0xED)
                high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;  // overlong
            else if (lead == 0xF4)
                high = 0x8F;  // past U+10FFFF
        } else {
            return std::nullopt;
        }
        if (n - i < length || p[i + 1] < low || p[i + 1] > high)
            return std::nullopt;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return std::nullopt;
        i += length;
    }
    // Well-formed: the conversion cannot lose anything. A leading byte-order mark
    // is dropped, as the platform decoders do.
    return QString::fromUtf8(bytes);
}

}  // namespace Platform::UnicodeText
