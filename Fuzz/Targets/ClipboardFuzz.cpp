// What other programs put on the clipboard: typed records ("text/uri-list\n
// file:///tmp/a") are the MIME types and bytes of one clipboard content. They
// become representations, go back to the clipboard and return unchanged, and
// make a captured clip as the clipboard monitor would.
#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikPasteboard/PasteboardReader.h"
#include "NebrikPasteboard/SourceAttribution.h"
#include "NebrikPasteboard/ThumbnailMaker.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageFrameCount.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

namespace Fuzz {

using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

Representations roundTrip(const Representations& representations)
{
    return ClipboardRepresentations::fromClipboard(ClipboardRepresentations::toClipboard(representations));
}

QList<std::optional<QStringList>> fileNameLists(const Representations& representations)
{
    QList<std::optional<QStringList>> lists;
    for (const Representation& representation : representations)
        if (representation.uti == UTI::filenamesPboardType)
            lists.append(Platform::PropertyList::readStringArray(representation.data));
    return lists;
}

bool isBundleIDCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
           c == u'_';
}

}  // namespace

int fuzzClipboard(const std::uint8_t* data, std::size_t size)
{
    QList<Platform::PasteboardRepresentation> clipboard;
    for (const TypedRecord& record : typedRecords(bytes(data, size)))
        clipboard.append({record.type, record.data});

    const Representations read = ClipboardRepresentations::fromClipboard(clipboard);
    // One trip to the clipboard and back settles the form (a text gains its
    // plain "text/plain" twin, types without a clipboard form are left behind);
    // after that nothing changes, and no file name is lost on the way.
    const Representations settled = roundTrip(read);
    require(roundTrip(settled) == settled, "representations come back from the clipboard unchanged");
    require(fileNameLists(settled) == fileNameLists(read), "file names come back from the clipboard unchanged");

    for (const Representation& representation : read) {
        if (representation.uti != UTI::source)
            continue;
        if (const auto bundleID = SourceAttribution::markerBundleID(representation.data)) {
            require(!bundleID->isEmpty() && bundleID->size() <= 255, "a source marker names 1 to 255 characters");
            require(std::all_of(bundleID->begin(), bundleID->end(), isBundleIDCharacter),
                    "a source marker names letters, digits, '-', '.' and '_' only");
        }
    }

    // An image pinned from the clipboard is asked whether it is animated.
    for (const Representation& representation : read)
        if (UTI::isImage(representation.uti))
            NebrikShared::PinnedImageFrameCount::isMultiFrame(representation.data);

    RawPasteboard raw;
    raw.changeCount = 1;
    raw.representations = read;
    const QDateTime now(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());
    // No property of the clip here beyond what the sanitizers watch: classifying,
    // hashing, titles and thumbnails all run over the outside bytes.
    PasteboardReader(ThumbnailMaker(64)).makeClip(raw, CaptureConfig::defaultConfig(), now);
    return 0;
}

}  // namespace Fuzz
