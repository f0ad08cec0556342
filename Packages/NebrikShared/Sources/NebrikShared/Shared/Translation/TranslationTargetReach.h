#pragma once
// Which offered target languages a set of engines can translate into, and the
// target menu that follows from it: a language no engine reaches is listed but
// off, under a line that says why, and its entry says whether a pair package
// of the distribution would reach it (naming the package) or none in this
// system does, so a person sees at once that choosing it would only fail. The
// annotation editor's translate row asks this of its one current engine, a
// translation card of the engines it can use now. A default target the
// on-device engine can never reach gives way to one it reaches. QtCore only;
// the on-device engine's pairs are read through the function given.
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace NebrikShared::TranslationTargetReach {

// The offered codes the on-device engine's installed pairs translate `source`
// into (any language when unset), in offered order.
QStringList onDeviceReachable(const std::optional<QString>& source = std::nullopt);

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
    // An entry that is off: the distribution package whose pair would reach
    // it; empty when no package of this system has one.
    QString package;
    // The text's own language: off for want of a target, not of a pair.
    bool isSource = false;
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
// The package of an entry that is off translates from `source` (from any
// language when unset).
Languages languages(const QStringList& offered, const QString& current, const std::optional<QStringList>& reachable,
                    const std::optional<QString>& source = std::nullopt);

// The line above the languages that are off.
QString reason();
// A menu entry's title: the language's name, and for one that is off (but
// the text's own language), the package to install or that no pair in this
// system reaches it.
QString title(const Language& language, const QString& name);

// The distribution package whose working pair translates `source` (any
// language when unset) into `target`; empty when none does. The settings'
// pair rows ask the same table (ApertiumPackages::packageFor).
QString packageInto(const std::optional<QString>& source, const QString& target);

// Whether `current` may become the default target: it is not the default
// already, and some engine reaches it from some language.
bool canBeDefault(const QString& current, const QString& preferred, const std::optional<QStringList>& reachable);

// The first `limit` of `suggested` that can be reached; all of them, in order,
// when every one can.
QStringList reachableFirst(const QStringList& suggested, const std::optional<QStringList>& reachable, int limit);

// For a translation from `source` into the default target `preferred`: nothing
// while some pair of this system, installed or not, translates source into it
// (`pairOf` answers whether one is installed, and whether one exists). Else the
// first of `candidates` an installed pair reaches from source; nothing when
// none does.
struct Pair {
    bool installed = false;
    bool exists = false;
};
std::optional<QString> instead(const QString& source, const QString& preferred, const QStringList& candidates,
                               const std::function<Pair(const QString& source, const QString& target)>& pairOf);
// The same over the on-device engine's pairs, the candidates the secondary
// language, then the suggested targets (TranslationPreferences).
std::optional<QString> onDeviceInstead(const QString& source, const QString& preferred);

}  // namespace NebrikShared::TranslationTargetReach
