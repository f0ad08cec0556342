// The user-defaults file: whatever a file holds is loaded, every typed read
// answers, and after the store writes the file again a fresh load finds every
// value unchanged.
#include "Platform/Defaults/UserDefaults.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <QVariantMap>

namespace Fuzz {

namespace {

// A key the store is made to write and remove, so that it writes the file.
const QString kProbeKey = QStringLiteral("\x01stikto-fuzz-probe");

QVariantMap persistentValues(const Platform::UserDefaults& defaults)
{
    QVariantMap values;
    for (const QString& key : defaults.persistentKeys())
        values.insert(key, defaults.object(key));
    return values;
}

void readEveryWay(const Platform::UserDefaults& defaults, const QString& key)
{
    defaults.boolValue(key);
    defaults.integer(key);
    defaults.doubleValue(key);
    defaults.string(key);
    defaults.data(key);
    defaults.stringArray(key);
    defaults.dictionary(key);
    if (const auto date = defaults.date(key))
        require(date->isValid(), "a stored date reads as a valid date");
}

}  // namespace

int fuzzUserDefaults(const std::uint8_t* data, std::size_t size)
{
    const ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("defaults.json"));
    if (!scratch.write(QStringLiteral("defaults.json"), bytes(data, size)))
        return 0;

    QVariantMap loaded;
    {
        Platform::UserDefaults defaults(path);
        loaded = persistentValues(defaults);
        for (auto it = loaded.begin(); it != loaded.end(); ++it)
            readEveryWay(defaults, it.key());
        if (loaded.contains(kProbeKey))
            return 0;
        defaults.set(kProbeKey, true);
        defaults.remove(kProbeKey);
        require(defaults.synchronize(), "the store writes its file");
    }
    Platform::UserDefaults reloaded(path);
    require(sameValue(persistentValues(reloaded), loaded), "every loaded value survives a save and a new load");
    return 0;
}

}  // namespace Fuzz
