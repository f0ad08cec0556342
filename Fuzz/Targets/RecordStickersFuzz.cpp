// The step from a stored board record back to a sticker: a record of board.json
// (the first record of the input, JSON) and the bytes its asset holds (the
// second). Files named by the record are never looked up on this machine.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

namespace Fuzz {

using namespace NebrikShared;

int fuzzRecordStickers(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = records(bytes(data, size));
    const QByteArray asset = parts.size() > 1 ? parts[1] : QByteArray();
    std::optional<StiktoApp::StickerBoardRecord> record;
    try {
        record = StiktoApp::StickerBoardRecord::fromJson(Platform::Json::parse(parts.value(0)));
    } catch (const Platform::Json::DecodingError&) {
        return 0;
    }
    int lookups = 0;
    const std::optional<PinnedContentPayload> payload = StiktoApp::StickerBoardCodec::payload(
        *record,
        [&](const QString&) -> std::optional<QByteArray> {
            ++lookups;
            return asset;
        },
        [](const QString&) { return std::optional<PinnedContentPayload>(); });
    require(lookups <= 1, "a record reads its asset at most once");
    if (!payload)
        return 0;
    if (const auto* image = payload->get<PinnedImagePayload>())
        require(!image->image.isNull(), "an image sticker has a picture");
    return 0;
}

}  // namespace Fuzz
