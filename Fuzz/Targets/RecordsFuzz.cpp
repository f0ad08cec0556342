// Stored JSON records and files, read from what another version (or a damaged
// disk) may have written: clips, categories, rules, policies, the launch state,
// the sticker board, the pin history and the bookmark table. The first byte of
// the input picks the record, the rest is its JSON text. A record that decodes must be written without fault and read
// back as the same record.
#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Models/CategoryPredicate.h"
#include "NebrikCore/Models/CategoryRule.h"
#include "NebrikCore/Models/ClipItem.h"
#include "NebrikCore/Models/FilterCategory.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/RetentionPolicy.h"
#include "NebrikCore/Models/SourceApp.h"
#include "NebrikShared/Shared/Settings/BlockedAppEntry.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Board/StiktoBookmarkStore.h"
#include "StiktoApp/Groups/StickerGroup.h"
#include "StiktoApp/Groups/StickerScene.h"
#include "StiktoApp/History/PinHistory.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <functional>

namespace Fuzz {

using namespace NebrikCore;
using namespace NebrikShared;

namespace {

using Platform::Json::DecodingError;

// decode throws DecodingError for data it refuses; encode must not throw for a
// value decode gave.
template <typename T>
void roundTrip(const QByteArray& text, const std::function<T(const QByteArray&)>& decode,
               const std::function<QByteArray(const T&)>& encode)
{
    std::optional<T> decoded;
    try {
        decoded = decode(text);
    } catch (const DecodingError&) {
        return;
    }
    const QByteArray written = encode(*decoded);
    std::optional<T> again;
    try {
        again = decode(written);
    } catch (const DecodingError&) {}
    require(again.has_value(), "a written record decodes");
    require(again == decoded, "a record reads back the same after writing");
}

// One JSON object record with toJson()/fromJson().
template <typename T>
void recordRoundTrip(const QByteArray& text)
{
    roundTrip<T>(
        text, [](const QByteArray& data) { return T::fromJson(Platform::Json::parse(data)); },
        [](const T& value) { return Platform::Json::write(value.toJson()); });
}

void sessionStateRoundTrip(const QByteArray& text)
{
    using LaunchDiagnostics::SessionState;
    roundTrip<SessionState>(
        text,
        [](const QByteArray& data) {
            const auto state = SessionState::decode(data);
            if (!state)
                throw DecodingError("not a session state");
            return *state;
        },
        [](const SessionState& state) { return state.encode(); });
}

const std::vector<void (*)(const QByteArray&)>& kinds()
{
    static const std::vector<void (*)(const QByteArray&)> table = {
        recordRoundTrip<ClipItem>,
        recordRoundTrip<CategoryRule>,
        recordRoundTrip<CategoryPredicate>,
        recordRoundTrip<FilterCategory>,
        recordRoundTrip<RetentionPolicy>,
        recordRoundTrip<CaptureConfig>,
        recordRoundTrip<SourceApp>,
        recordRoundTrip<BlockedAppEntry>,
        recordRoundTrip<Representation>,
        [](const QByteArray& text) {
            roundTrip<QList<FilterCategory>>(text, FilterCategory::decodeList, FilterCategory::encodeList);
        },
        [](const QByteArray& text) {
            roundTrip<QList<BlockedAppEntry>>(text, BlockedAppEntry::decodeList, BlockedAppEntry::encodeList);
        },
        sessionStateRoundTrip,
        recordRoundTrip<StiktoApp::StickerBoardRecord>,
        recordRoundTrip<StiktoApp::StickerGroup>,
        recordRoundTrip<StiktoApp::StickerScene>,
        recordRoundTrip<StiktoApp::PinHistoryEntry>,
        [](const QByteArray& text) {
            roundTrip<StiktoApp::StickerBoardDocument>(
                text, [](const QByteArray& data) { return StiktoApp::StickerBoardDocument::decode(data); },
                [](const auto& board) { return board.encode(); });
        },
        [](const QByteArray& text) {
            roundTrip<StiktoApp::PinHistory>(text, StiktoApp::PinHistory::decode,
                                             [](const auto& history) { return history.encode(); });
        },
        [](const QByteArray& text) {
            roundTrip<QMap<QString, QByteArray>>(text, StiktoApp::StiktoBookmarkStore::decode,
                                                 StiktoApp::StiktoBookmarkStore::encode);
        },
    };
    return table;
}

}  // namespace

// Seeds name their record by a letter ('a' is the first kind, 'b' the second...).
int fuzzRecords(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto& table = kinds();
    const std::size_t kind = std::size_t(data[0] - 'a') % table.size();
    table[kind](bytes(data + 1, size - 1));
    return 0;
}

}  // namespace Fuzz
