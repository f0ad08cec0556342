#include "NebrikPasteboard/PasteboardWritePlanner.h"

#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/UTI.h"
#include "Platform/PropertyList/PropertyList.h"

#include <QUrl>

#include <algorithm>
#include <optional>

namespace NebrikPasteboard {

using NebrikCore::Representation;
using NebrikCore::Representations;
namespace FileURLPathDecoder = NebrikCore::FileURLPathDecoder;
namespace UTI = NebrikCore::UTI;

namespace PasteboardWritePlanner {

namespace {

using Groups = QList<Representations>;

Representation fileURLRepresentation(const QString& path)
{
    return {UTI::fileURL, QUrl::fromLocalFile(path).toEncoded()};
}

// Nothing for no paths, or for a path no XML property list can carry.
std::optional<Representation> filenamesPboardRepresentation(const QStringList& paths)
{
    if (paths.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> list = Platform::PropertyList::writeXmlStringArray(paths);
    if (!list)
        return std::nullopt;
    return Representation{UTI::filenamesPboardType, *list};
}

Groups multiFileGroups(const Representations& fileURLReps, const Representations& all)
{
    Groups groups;
    for (const Representation& fileURL : fileURLReps) {
        Representations group{fileURL};
        const auto furl = std::find_if(all.begin(), all.end(), [&](const Representation& r) {
            return r.uti == UTI::furlPboardType && r.data == fileURL.data;
        });
        if (furl != all.end())
            group.append(*furl);
        groups.append(group);
    }
    Representations legacyLists;
    for (const Representation& r : all)
        if (r.uti == UTI::filenamesPboardType || r.uti == UTI::appleURLPboardType)
            legacyLists.append(r);
    if (!legacyLists.isEmpty()) {
        groups.first().append(legacyLists);
    } else {
        QStringList paths;
        for (const Representation& fileURL : fileURLReps)
            paths.append(FileURLPathDecoder::paths({fileURL}));
        if (const std::optional<Representation> list = filenamesPboardRepresentation(paths))
            groups.first().append(*list);
    }
    return groups;
}

Groups synthesizeFileGroups(const QStringList& paths, const Representations& all)
{
    Groups groups;
    for (const QString& path : paths)
        groups.append({fileURLRepresentation(path)});
    if (const Representation* own = NebrikCore::firstOfType(all, UTI::filenamesPboardType))
        groups.first().append(*own);
    else if (const std::optional<Representation> list = filenamesPboardRepresentation(paths))
        groups.first().append(*list);
    return groups;
}

Representations synthesizeSingleFileGroup(const QString& path, const Representations& all)
{
    Representations group{fileURLRepresentation(path)};
    if (!NebrikCore::firstOfType(all, UTI::filenamesPboardType))
        if (const std::optional<Representation> list = filenamesPboardRepresentation({path}))
            group.append(*list);
    group.append(all);
    return group;
}

}  // namespace

QList<Representations> itemGroups(const Representations& all)
{
    Representations fileURLs;
    for (const Representation& r : all)
        if (r.uti == UTI::fileURL)
            fileURLs.append(r);
    if (fileURLs.size() >= 2)
        return multiFileGroups(fileURLs, all);
    if (fileURLs.size() == 1)
        return {all};
    const QStringList paths = FileURLPathDecoder::paths(all);
    if (paths.size() >= 2)
        return synthesizeFileGroups(paths, all);
    if (paths.size() == 1)
        return {synthesizeSingleFileGroup(paths.first(), all)};
    return {all};
}

}  // namespace PasteboardWritePlanner

}  // namespace NebrikPasteboard
