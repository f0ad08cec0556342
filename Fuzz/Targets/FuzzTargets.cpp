#include "Targets/FuzzTargets.h"

namespace Fuzz {

const std::vector<Target>& targets()
{
    static const std::vector<Target> table = {
        {"Clipboard", fuzzClipboard},     {"ClipColor", fuzzClipColor},
        {"FileURL", fuzzFileURL},         {"Json", fuzzJson},
        {"PlainText", fuzzPlainText},     {"PropertyList", fuzzPropertyList},
        {"Records", fuzzRecords},         {"Requests", fuzzRequests},
        {"Settings", fuzzSettings},       {"SyncRecords", fuzzSyncRecords},
        {"SystemFiles", fuzzSystemFiles}, {"UserDefaults", fuzzUserDefaults},
    };
    return table;
}

}  // namespace Fuzz
