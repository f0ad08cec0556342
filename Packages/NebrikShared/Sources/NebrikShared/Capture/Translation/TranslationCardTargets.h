#pragma once
// The languages a translation card can translate into: its current target,
// the language of its text once a run found it, what the engines the card can
// use now reach from there (TranslationTargetReach), the target menu that
// follows, the quick picks offered when the text is already in the target,
// and whether the current target may become the default. Reads the card's
// services, state and engine runs, which must outlive it. Main thread.
#include "NebrikShared/Capture/Translation/TranslationCardServices.h"
#include "NebrikShared/Capture/Translation/TranslationCardState.h"
#include "NebrikShared/Capture/Translation/TranslationEngineRuns.h"
#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikShared {

class TranslationCardTargets {
public:
    // The most quick picks offered at once.
    static constexpr int quickPickCount = 4;

    TranslationCardTargets(const TranslationCardServices& services, const TranslationCardState& state,
                           const TranslationEngineRuns& runs);

    // The card's target: the selected output's, the last pair's, the
    // session's, else the preferred one.
    QString current() const;
    // The language of the text as the selected engine's last run found it.
    std::optional<QString> source() const;
    // The offered codes the engines the card can use now translate `source`
    // (any language when unset) into; nothing when they reach every one.
    std::optional<QStringList> reachable(const std::optional<QString>& source) const;
    // The target menu's languages: the offered ones, the current target
    // checked; one the usable engines do not reach from the text's language is
    // off (the current one excepted), and the menu then says why.
    TranslationTargetReach::Languages languages() const;
    // The targets offered as buttons for a text already in `detected`: the
    // suggested ones the usable engines reach from it, at most quickPickCount.
    QStringList quickPicks(const QString& detected) const;
    // Whether "always translate into" the current target may be chosen: it is
    // not the default already, and some usable engine reaches it.
    bool canMakeCurrentDefault() const;

private:
    const TranslationCardServices& m_services;
    const TranslationCardState& m_state;
    const TranslationEngineRuns& m_runs;
};

}  // namespace NebrikShared
