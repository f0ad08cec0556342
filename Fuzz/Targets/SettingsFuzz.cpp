// The settings records (the shared settings and Stikto's own preferences) read
// from a user-defaults file of any content: loading never fails, and the loaded
// record, saved and loaded again (from the same store and from the file), is the
// same record.
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Defaults/UserDefaults.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

namespace Fuzz {

using namespace NebrikShared;

int fuzzSettings(const std::uint8_t* data, std::size_t size)
{
    const ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("defaults.json"));
    if (!scratch.write(QStringLiteral("defaults.json"), bytes(data, size)))
        return 0;

    AppSettings loaded;
    StiktoApp::StiktoPreferences preferences;
    {
        Platform::UserDefaults defaults(path);
        const SettingsStore store(defaults);
        const StiktoApp::StiktoPreferencesStore preferencesStore(defaults);
        loaded = store.load();
        preferences = preferencesStore.load();
        store.save(loaded);
        preferencesStore.save(preferences);
        require(store.load() == loaded, "saving the loaded settings changes none of them");
        require(preferencesStore.load() == preferences, "saving the loaded preferences changes none of them");
        require(defaults.synchronize(), "the settings are written to the file");
    }
    Platform::UserDefaults reopened(path);
    require(SettingsStore(reopened).load() == loaded, "the saved settings read back the same from the file");
    require(StiktoApp::StiktoPreferencesStore(reopened).load() == preferences,
            "the saved preferences read back the same from the file");
    return 0;
}

}  // namespace Fuzz
