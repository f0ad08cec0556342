#include "NebrikCore/Hashing/ContentHash.h"

#include "NebrikCore/Hashing/TextNormalizer.h"
#include "Platform/Text/UnicodeText.h"

#include <QCryptographicHash>
#include <algorithm>

namespace NebrikCore {

namespace ContentHash {

namespace {

// Order by Unicode scalar values, not UTF-16 code units (they differ once
// characters beyond the first plane meet U+E000…U+FFFF).
bool codePointLess(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = a[i].unicode(), y = b[j].unicode();
        if (QChar::isHighSurrogate(x) && i + 1 < a.size() && a[i + 1].isLowSurrogate()) {
            x = QChar::surrogateToUcs4(a[i].unicode(), a[i + 1].unicode());
            ++i;
        }
        if (QChar::isHighSurrogate(y) && j + 1 < b.size() && b[j + 1].isLowSurrogate()) {
            y = QChar::surrogateToUcs4(b[j].unicode(), b[j + 1].unicode());
            ++j;
        }
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    return i == a.size() && j < b.size();
}

}  // namespace

QString digest(QByteArrayView domain, QByteArrayView content)
{
    QByteArray buffer;
    buffer.reserve(domain.size() + 1 + content.size());
    buffer.append(domain).append('\n').append(content);
    return QString::fromLatin1(QCryptographicHash::hash(buffer, QCryptographicHash::Sha256).toHex());
}

QString text(QStringView text)
{
    return digest("text", TextNormalizer::normalize(text).toUtf8());
}

QString textData(const QByteArray& data)
{
    if (data.size() > kTextDataNormalizeLimit)
        return digest("text", data);
    const auto decoded = Platform::UnicodeText::decodeUtf8Strict(data);
    if (!decoded)
        return digest("text", data);
    return text(*decoded);
}

QString image(const QByteArray& data)
{
    return digest("image", data);
}

QString fileURLs(const QStringList& paths)
{
    // Canonically equal paths sort together; the joined text keeps each as given.
    QList<QPair<QString, QString>> keyed;
    keyed.reserve(paths.size());
    for (const QString& path : paths)
        keyed.append({Platform::UnicodeText::nfc(path), path});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return codePointLess(a.first, b.first); });
    QStringList sorted;
    for (const auto& entry : keyed)
        sorted.append(entry.second);
    return digest("file", sorted.join(QLatin1Char('\n')).toUtf8());
}

QString representations(const Representations& representations)
{
    Representations sorted = representations;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Representation& a, const Representation& b) {
        return codePointLess(Platform::UnicodeText::nfc(a.uti), Platform::UnicodeText::nfc(b.uti));
    });
    QByteArray content;
    for (const Representation& representation : sorted)
        content.append(representation.uti.toUtf8()).append('\n').append(representation.data).append('\n');
    return digest("reps", content);
}

}  // namespace ContentHash

}  // namespace NebrikCore
