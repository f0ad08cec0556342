#pragma once
// The translation settings in the user defaults; for now the configured engine
// list, which every translating feature reads to find its engine.
//
// The list is stored at "translation.providers" as a JSON array of engine
// entries. Until one is stored, the older single-engine settings
// ("translation.engine" and its companions) describe it. Reading drops repeated
// entries and keeps exactly one on-device entry; the first read of an
// installation also moves the engine selected by the older settings
// ("translation.selectedProvider", then removed) to the front and stores the
// list so. Only the family's clipboard product offers cloud engines: in every
// other product the list holds the on-device entry alone. Nothing is cached:
// every read goes to the user defaults.
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared::TranslationPreferences {

using NebrikCore::TranslationProviderConfiguration;

inline const QString providersKey = QStringLiteral("translation.providers");

// The configured engines, preferred first; never empty.
QList<TranslationProviderConfiguration> providers();
// The first configured engine with that id.
std::optional<TranslationProviderConfiguration> provider(const QString& id);

namespace Testing {
// Forgets that this process moved the old selection already, as in a new process.
void resetOrderMigration();
}  // namespace Testing

}  // namespace NebrikShared::TranslationPreferences
