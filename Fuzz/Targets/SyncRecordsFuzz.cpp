// What another replica sends with a clip's sync record: the clock text and the
// JSON of a packed representation. The first byte picks the decoder (odd, as
// 'c': the clocks; even, as 'r': the representation), the rest is its text. Decoding never fails for clocks; what
// decodes must be written without fault and read back as the same value.
#include "NebrikCore/Models/SyncFields.h"
#include "NebrikCore/Models/SyncItemSnapshot.h"
#include "Platform/Json/JsonCodec.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

namespace Fuzz {

using namespace NebrikCore;

namespace {

void checkClocks(const QByteArray& text)
{
    const SyncClocks clocks = SyncClocks::decode(QString::fromUtf8(text));
    const std::optional<QString> written = clocks.encoded();
    require(written.has_value() == (clocks != SyncClocks()), "clocks are written exactly when one is set");
    if (!written)
        return;
    require(!written->contains(u' ') && !written->contains(u'\n'), "the clock text has no white space");
    require(SyncClocks::decode(written) == clocks, "written clocks read back as the same clocks");
    require(SyncClocks::decode(written).encoded() == written, "the clock text is stable");
}

void checkRep(const QByteArray& text)
{
    std::optional<SyncRep> rep;
    try {
        rep = SyncRep::fromJson(Platform::Json::parse(text));
    } catch (const Platform::Json::DecodingError&) {
        return;
    }
    const QByteArray written = Platform::Json::write(rep->toJson());
    require(SyncRep::fromJson(Platform::Json::parse(written)) == *rep, "a written representation reads back the same");
}

}  // namespace

int fuzzSyncRecords(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray text = bytes(data + 1, size - 1);
    if (data[0] % 2 == 1)
        checkClocks(text);
    else
        checkRep(text);
    return 0;
}

}  // namespace Fuzz
