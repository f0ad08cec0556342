#include "Targets/FuzzTargets.h"

namespace Fuzz {

const std::vector<Target>& targets()
{
    static const std::vector<Target> table = {
        {"Clipboard", fuzzClipboard},
        {"ClipColor", fuzzClipColor},
        {"FileURL", fuzzFileURL},
        {"Json", fuzzJson},
        {"PlainText", fuzzPlainText},
        {"PropertyList", fuzzPropertyList},
        {"Records", fuzzRecords},
        {"Requests", fuzzRequests},
        {"Settings", fuzzSettings},
        {"SystemFiles", fuzzSystemFiles},
        {"UserDefaults", fuzzUserDefaults},
        {"OfficeZip", fuzzOfficeZip},
        {"CodeTokens", fuzzCodeTokens},
        {"Drops", fuzzDrops},
        {"RecordStickers", fuzzRecordStickers},
        {"MediaMetadata", fuzzMediaMetadata},
    };
    return table;
}

}  // namespace Fuzz
