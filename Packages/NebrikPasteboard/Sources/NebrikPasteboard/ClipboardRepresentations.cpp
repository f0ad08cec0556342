#include "NebrikPasteboard/ClipboardRepresentations.h"

#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/PasteboardMimeTypes.h"
#include "Platform/Files/LocalFileURL.h"
#include "Platform/PropertyList/PropertyList.h"

#include <QSet>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace NebrikPasteboard {

using NebrikCore::Representation;
using NebrikCore::Representations;
namespace UTI = NebrikCore::UTI;

namespace ClipboardRepresentations {

namespace {

const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString plainTextMime = QStringLiteral("text/plain");
const QByteArray secretHint = QByteArrayLiteral("secret");

// "copy" or "cut", then one file URL per line: the paths, as a property list.
// Names that no XML document can carry (a control character, say) would come
// back from a property list altered, naming another file: such a list is offered
// as file URLs instead, which keep every name exactly, each path once beside the
// clipboard's own URI list.
Representations fromGnomeList(const QByteArray& data, const QSet<QString>& pathsOfUriList)
{
    QStringList paths;
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QUrl url = QUrl::fromEncoded(lines[i].trimmed());
        // A file URL without a path ("file://host") or with a relative one
        // ("file:a.txt") names no file.
        if (url.isLocalFile() && url.path().startsWith(u'/'))
            paths.append(Platform::LocalFileURL::withOneLeadingSlash(url.toLocalFile()));
    }
    if (const std::optional<QByteArray> list = Platform::PropertyList::writeXmlStringArray(paths))
        return {{UTI::filenamesPboardType, *list}};
    Representations out;
    QSet<QString> seen = pathsOfUriList;
    for (const QString& path : paths) {
        if (seen.contains(path))
            continue;
        seen.insert(path);
        out.append({UTI::fileURL, QUrl::fromLocalFile(path).toEncoded()});
    }
    return out;
}

QByteArray gnomeListFromPaths(const QByteArray& propertyList)
{
    QByteArray out = "copy";
    for (const QString& path : Platform::PropertyList::readStringArray(propertyList).value_or(QStringList{}))
        out += '\n' + QUrl::fromLocalFile(path).toEncoded();
    return out;
}

bool contains(const Representations& representations, const QString& uti)
{
    return std::any_of(representations.begin(), representations.end(),
                       [&](const Representation& r) { return r.uti == uti; });
}

}  // namespace

Representations fromClipboard(const QList<Platform::PasteboardRepresentation>& clipboard)
{
    QSet<QString> pathsOfUriList;
    for (const Platform::PasteboardRepresentation& rep : clipboard)
        if (rep.mimeType == Platform::Pasteboard::uriListType)
            if (const QUrl url = QUrl::fromEncoded(rep.data); url.isLocalFile())
                pathsOfUriList.insert(url.toLocalFile());
    Representations out;
    for (const Platform::PasteboardRepresentation& rep : clipboard) {
        if (rep.mimeType == Platform::Pasteboard::uriListType) {
            const QUrl url = QUrl::fromEncoded(rep.data);
            out.append({url.isLocalFile() ? UTI::fileURL : UTI::url, rep.data});
        } else if (rep.mimeType == gnomeCopiedFiles) {
            out.append(fromGnomeList(rep.data, pathsOfUriList));
        } else {
            out.append({PasteboardMimeTypes::uti(rep.mimeType).value_or(rep.mimeType), rep.data});
        }
    }
    return out;
}

QList<Platform::PasteboardRepresentation> toClipboard(const Representations& representations)
{
    QList<Platform::PasteboardRepresentation> out;
    for (const Representation& rep : representations) {
        if (rep.uti == UTI::fileURL || rep.uti == UTI::url) {
            out.append({Platform::Pasteboard::uriListType, rep.data});
        } else if (rep.uti == UTI::filenamesPboardType) {
            out.append({gnomeCopiedFiles, gnomeListFromPaths(rep.data)});
        } else if (rep.uti == UTI::concealed) {
            out.append({PasteboardMimeTypes::concealedMarker, secretHint});
        } else if (const std::optional<QString> mime = PasteboardMimeTypes::mimeType(rep.uti)) {
            out.append({*mime, rep.data});
            if (rep.uti == UTI::plainText && !contains(representations, UTI::text))
                out.append({plainTextMime, rep.data});
        }
    }
    if (contains(representations, UTI::transient) && !contains(representations, UTI::concealed))
        out.append({PasteboardMimeTypes::concealedMarker, secretHint});
    return out;
}

Representations read(const Platform::Pasteboard& pasteboard)
{
    return fromClipboard(pasteboard.representations());
}

}  // namespace ClipboardRepresentations

}  // namespace NebrikPasteboard
