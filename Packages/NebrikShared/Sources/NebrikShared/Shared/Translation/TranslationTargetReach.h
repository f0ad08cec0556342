#pragma once
// Which offered target languages a set of engines can translate into, and the
// target menu that follows from it: a language no engine reaches is listed but
// off, under a line that says why, so a person sees at once that choosing it
// would only fail. The annotation editor's translate row asks this of its one
// current engine, a translation card of the engines it can use now. QtCore
// only; the on-device engine's pairs are read through the function given.
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace NebrikShared::TranslationTargetReach {

// The offered codes the on-device engine's installed pairs translate into
// (ApertiumModes::reachableTargets over the listed modes), in offered order.
QStringList onDeviceReachable();

// The offered codes some of the engines translates into: the on-device engine
// what `onDevice` answers (unset: every one; asked at most once), any engine
// of a service every one. Nothing, meaning every one, when one of the engines
// reaches them all; an empty list when there is no engine.
std::optional<QStringList> reachable(const QList<NebrikCore::TranslationProviderConfiguration>& engines,
                                     const std::function<QStringList()>& onDevice);

struct Language {
    QString code;
    bool isChecked = false;
    bool isEnabled = true;
    friend bool operator==(const Language&, const Language&) = default;
};

struct Languages {
    // The offered codes, in order.
    QList<Language> entries;
    // Some entry is off: the menu shows reason() above the languages.
    bool showsReason = false;
};

// The offered languages, `current` checked. One outside `reachable` is off,
// except the current one, which stays as it is so that what is chosen shows.
Languages languages(const QStringList& offered, const QString& current, const std::optional<QStringList>& reachable);

// The line above the languages that are off.
QString reason();

}  // namespace NebrikShared::TranslationTargetReach
