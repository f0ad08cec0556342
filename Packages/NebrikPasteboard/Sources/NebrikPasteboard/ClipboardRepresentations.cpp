#include "NebrikPasteboard/ClipboardRepresentations.h"

#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/PasteboardMimeTypes.h"
#include "Platform/PropertyList/PropertyList.h"

#include <QUrl>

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
QByteArray pathsFromGnomeList(const QByteArray& data)
{
    QStringList paths;
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QUrl url = QUrl::fromEncoded(lines[i].trimmed());
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return Platform::PropertyList::writeXmlStringArray(paths);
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
    Representations out;
    for (const Platform::PasteboardRepresentation& rep : clipboard) {
        if (rep.mimeType == Platform::Pasteboard::uriListType) {
            const QUrl url = QUrl::fromEncoded(rep.data);
            out.append({url.isLocalFile() ? UTI::fileURL : UTI::url, rep.data});
        } else if (rep.mimeType == gnomeCopiedFiles) {
            out.append({UTI::filenamesPboardType, pathsFromGnomeList(rep.data)});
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
