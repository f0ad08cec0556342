// File paths recovered from pasteboard writes. The input is a list of typed
// records ("public.file-url\nfile:///tmp/a"), and also one URL or path text.
#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/Representation.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <QSet>
#include <QUrl>

namespace Fuzz {

using namespace NebrikCore;

namespace {

// A path the program may hand to the file system: absolute, and without a NUL
// that would make the system look at a shorter one.
bool isUsablePath(const QString& path)
{
    return path.startsWith(u'/') && !path.contains(QChar(0));
}

}  // namespace

int fuzzFileURL(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);

    Representations representations;
    for (const TypedRecord& record : typedRecords(input))
        representations.append({record.type, record.data});
    const QStringList paths = FileURLPathDecoder::paths(representations);
    QSet<QString> seen;
    for (const QString& path : paths) {
        require(isUsablePath(path), "every decoded path is absolute and free of NUL");
        require(!seen.contains(path), "no path is decoded twice");
        seen.insert(path);
    }

    const QString text = QString::fromUtf8(input);
    if (const auto path = FileURLPathDecoder::filesystemPath(text))
        require(isUsablePath(*path), "a text decodes to an absolute path free of NUL");

    if (const auto decoded = FileURLPathDecoder::removingPercentEncoding(text)) {
        if (!text.contains(u'%'))
            require(*decoded == text, "a text without escapes decodes to itself");
        const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(*decoded));
        require(FileURLPathDecoder::removingPercentEncoding(escaped) == decoded,
                "escaping a decoded text and decoding it again gives it back");
    }
    return 0;
}

}  // namespace Fuzz
