// What is dropped on the application: typed records ("text/uri-list\nhttps://a")
// are the MIME types and bytes of one drag's data. They become the pin source
// resolver's representations and its decision on what to pin. Files are left
// out (they would be read from this machine); every other road is taken.
// A text that is pinned is never white space alone.
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/Pinning/Drops/DropContent.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <QMimeData>

namespace Fuzz {

using namespace NebrikShared;

int fuzzDrops(const std::uint8_t* data, std::size_t size)
{
    QMimeData drop;
    for (const TypedRecord& record : typedRecords(bytes(data, size)))
        if (!record.type.isEmpty())
            drop.setData(record.type, record.data);
    StiktoApp::DropContent::isAcceptable(drop.formats());

    NebrikCore::Representations representations;
    for (NebrikCore::Representation& representation : StiktoApp::DropContent::representations(drop))
        if (representation.uti != NebrikCore::UTI::fileURL &&
            representation.uti != NebrikCore::UTI::filenamesPboardType)
            representations.append(std::move(representation));

    for (const PinnedContentPayload& payload : StiktoApp::PinSourceResolver::payloads(representations)) {
        if (const auto* text = payload.get<PinnedTextPayload>())
            require(!Platform::UnicodeText::isBlank(text->text), "white space alone is never pinned");
    }
    return 0;
}

}  // namespace Fuzz
