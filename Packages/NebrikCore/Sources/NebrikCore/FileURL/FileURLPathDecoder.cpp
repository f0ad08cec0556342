#include "NebrikCore/FileURL/FileURLPathDecoder.h"

#include "NebrikCore/Models/UTI.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/Text/UnicodeText.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

namespace NebrikCore {

namespace FileURLPathDecoder {

namespace {

// White space and line breaks first, then NUL characters, each once.
QString trimmedText(QStringView text)
{
    QString trimmed = Platform::UnicodeText::trimmed(text);
    qsizetype begin = 0, end = trimmed.size();
    while (begin < end && trimmed[begin] == QChar(0))
        ++begin;
    while (end > begin && trimmed[end - 1] == QChar(0))
        --end;
    return trimmed.sliced(begin, end - begin);
}

// A path names a file only when it is absolute; a NUL ends a path for the
// system, so a text holding one (an escaped %00) names no file at all, and its
// tail must not pass for an extension.
std::optional<QString> usablePath(QString path)
{
    if (!path.startsWith(u'/') || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

// The path of a file URL, percent escapes removed twice over: once as the URL's
// path, once more as the path text (kept as it is when that second pass fails).
// The platform's file reference URLs do not exist here, so every file URL is
// already a path URL. Empty when the URL names no absolute path ("file:x.txt").
QString concretePath(const QUrl& url)
{
    const auto path = removingPercentEncoding(url.path(QUrl::FullyEncoded));
    if (!path || path->isEmpty())
        return QString();
    return usablePath(removingPercentEncoding(*path).value_or(*path)).value_or(QString());
}

struct Collector {
    QStringList result;
    QSet<QString> seen;

    void add(const QString& path)
    {
        if (!path.isEmpty() && !seen.contains(path)) {
            seen.insert(path);
            result.append(path);
        }
    }
    void add(const QStringList& paths)
    {
        for (const QString& path : paths)
            add(path);
    }
};

QStringList extractEmbeddedFileURLs(const QByteArray& data)
{
    QStringList paths;
    const auto text = Platform::UnicodeText::decodeUtf8Strict(data);
    if (!text)
        return paths;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text->indexOf(u"file://", from);
        if (start < 0)
            break;
        const qsizetype nul = text->indexOf(QChar(0), start);
        const qsizetype end = nul < 0 ? text->size() : nul;
        if (const auto path = filesystemPath(QStringView(*text).sliced(start, end - start)))
            paths.append(*path);
        if (nul < 0 || nul + 1 >= text->size())
            break;
        from = nul + 1;
    }
    return paths;
}

QStringList decodeFileURLData(const QByteArray& data)
{
    Collector collector;
    // The bytes as one absolute URL. Control characters (a line end, a NUL) are no
    // part of a URL's byte form; the text reading below trims them instead.
    if (const auto text = Platform::UnicodeText::decodeUtf8Strict(data);
        text &&
        std::none_of(text->begin(), text->end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; })) {
        const QUrl url(*text, QUrl::TolerantMode);
        if (url.isValid() && !url.isRelative() && url.scheme() == u"file")
            collector.add(concretePath(url));
    }
    if (const auto text = Platform::UnicodeText::decodeUtf8Strict(data)) {
        const QString trimmed = trimmedText(*text);
        if (!trimmed.startsWith(u"<?xml") && !trimmed.contains(u"<plist"))
            if (const auto path = filesystemPath(trimmed))
                collector.add(*path);
    }
    collector.add(extractEmbeddedFileURLs(data));
    return collector.result;
}

QStringList pathsOfStringList(const QByteArray& data)
{
    QStringList paths;
    const auto strings = Platform::PropertyList::readStringArray(data);
    if (!strings)
        return paths;
    for (const QString& string : *strings)
        if (const auto path = filesystemPath(string))
            paths.append(*path);
    return paths;
}

}  // namespace

std::optional<QString> removingPercentEncoding(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    // Written in place in one pass, without a conversion per ASCII character:
    // a note of megabytes comes as one URL. No character makes over three bytes.
    QByteArray bytes(text.size() * 3, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'%') {
            const int high = i + 1 < text.size() ? Platform::UnicodeText::hexDigitValue(text[i + 1].unicode()) : -1;
            const int low = i + 2 < text.size() ? Platform::UnicodeText::hexDigitValue(text[i + 2].unicode()) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            *out++ = char(high * 16 + low);
            i += 2;
        } else if (c < 0x80) {
            *out++ = char(c);
        } else {
            const QByteArray utf8 = text.sliced(i, 1).toUtf8();
            out = std::copy(utf8.begin(), utf8.end(), out);
        }
    }
    bytes.truncate(out - bytes.data());
    return Platform::UnicodeText::decodeUtf8Strict(bytes);
}

std::optional<QString> filesystemPath(QStringView text)
{
    QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(u"/file://"))
        trimmed.remove(0, 1);
    if (trimmed.startsWith(u"file://")) {
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != u"file")
            return std::nullopt;
        const QString path = concretePath(url);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }
    if (trimmed.startsWith(u'/'))
        return usablePath(removingPercentEncoding(trimmed).value_or(trimmed));
    return std::nullopt;
}

QStringList paths(const Representations& representations)
{
    Collector collector;
    bool hasFileURL = false;
    for (const Representation& representation : representations) {
        if (representation.uti == UTI::fileURL) {
            hasFileURL = true;
            collector.add(decodeFileURLData(representation.data));
        }
    }
    // The modern type decides alone, even when it yields nothing.
    if (hasFileURL || representations.isEmpty())
        return collector.result;

    for (const Representation& representation : representations)
        if (representation.uti == UTI::filenamesPboardType)
            collector.add(pathsOfStringList(representation.data));
    if (!collector.result.isEmpty())
        return collector.result;

    for (const Representation& representation : representations)
        if (representation.uti == UTI::appleURLPboardType)
            collector.add(pathsOfStringList(representation.data));
    if (!collector.result.isEmpty())
        return collector.result;

    for (const Representation& representation : representations)
        if (representation.uti == UTI::furlPboardType)
            collector.add(decodeFileURLData(representation.data));
    if (!collector.result.isEmpty())
        return collector.result;

    for (const Representation& representation : representations) {
        if (representation.uti.startsWith(u"dyn.ah62")) {
            collector.add(pathsOfStringList(representation.data));
            collector.add(extractEmbeddedFileURLs(representation.data));
        }
    }
    return collector.result;
}

}  // namespace FileURLPathDecoder

}  // namespace NebrikCore
