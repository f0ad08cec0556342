#pragma once
// The translation settings in the user defaults: the configured engine list,
// the target and secondary languages, the history switches, the result card's
// layout, size and font size, the clip pane's height and the first-use
// language hint.
//
// The engine list is stored at "translation.providers" as a JSON array of
// engine entries. Until one is stored, the older single-engine settings
// ("translation.engine" and its companions) describe it. Reading drops repeated
// entries and keeps exactly one on-device entry; the first read of an
// installation also moves the engine selected by the older settings
// ("translation.selectedProvider", then removed) to the front and stores the
// list so. Only the family's clipboard product offers cloud engines: in every
// other product the list holds the on-device entry alone.
//
// Nothing is cached: every read goes to the user defaults, and values out of
// range are corrected on reading, never rewritten. Any thread. Setters that
// change what a settings page shows emit `notifier().didChange()`
// synchronously on the calling thread; observers re-read what they need.
#include "NebrikCore/Translation/TranslationCardLayout.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace NebrikShared {

// The one process-wide source of the settings' change notice.
class TranslationPreferencesNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void didChange();
};

namespace TranslationPreferences {

using NebrikCore::TranslationCardLayout;
using NebrikCore::TranslationProviderConfiguration;

inline const QString providersKey = QStringLiteral("translation.providers");
inline const QString targetLanguageKey = QStringLiteral("translation.targetLanguage");
inline const QString secondaryLanguageKey = QStringLiteral("translation.secondaryLanguage");
inline const QString historyEnabledKey = QStringLiteral("translation.history.enabled");
inline const QString historyDaysKey = QStringLiteral("translation.history.days");
// The stored secondary language that means "ask every time".
inline const QString askEveryTimeTag = QStringLiteral("ask");

// The languages offered as targets and secondaries, in menu order.
const QStringList& offeredLanguages();
// The history's retention choices in days; 0 keeps entries without an age limit.
const QList<int>& historyDayOptions();

TranslationPreferencesNotifier& notifier();

// The configured engines, preferred first; never empty.
QList<TranslationProviderConfiguration> providers();
// Stores the whole list, normalised; a list that cannot be encoded stores
// nothing. Notifies either way.
void setProviders(const QList<TranslationProviderConfiguration>& list);
// The first configured engine with that id.
std::optional<TranslationProviderConfiguration> provider(const QString& id);
TranslationProviderConfiguration selectedProvider();
QString selectedProviderID();
// Moves one entry; a source out of range changes nothing, the destination is
// clamped to the list.
void moveProvider(int from, int to);

// The stored target, else the default from the preferred languages.
QString targetLanguage();
void setTargetLanguage(const QString& code);
// None means "ask every time".
std::optional<QString> secondaryLanguage();
void setSecondaryLanguage(const std::optional<QString>& code);
// The code becomes the target; the old target becomes the secondary when the
// secondary was the new target's language. Dismisses the language hint.
void makeDefaultTarget(const QString& code);
// Targets to offer: the preferred languages, English, then every offered
// language, each once and never the excluded language; the first `limit`.
QStringList suggestedTargets(const QString& excluding, int limit);
// The code's name in the interface language.
QString displayName(const QString& code);

bool historyEnabled();
void setHistoryEnabled(bool enabled);
// One of historyDayOptions(); any other stored value reads as 30.
int historyDays();
// Stores the value unchecked and has the history store prune to it before
// notifying.
void setHistoryDays(int days);
// How the history store is pruned: the composition root names its store's
// prune here (none: nothing is pruned).
void setHistoryPruner(std::function<void(int days)> prune);

TranslationCardLayout cardLayout();
void setCardLayout(TranslationCardLayout layout);
// At least 200 by 120, else none; each side at most 32,767.
std::optional<QSizeF> cardSize();
void setCardSize(const std::optional<QSizeF>& size);
// A whole number in 9...30; 13 when nothing sensible is stored.
double cardFontSize();
void setCardFontSize(double size);
// 80...720, or none.
std::optional<double> clipPaneHeight();
void setClipPaneHeight(const std::optional<double>& height);

// True until dismissed or shown three times.
bool showsLanguageHint();
bool languageHintDismissed();
void setLanguageHintDismissed(bool dismissed);
void languageHintWasShown();

namespace Testing {
// Forgets that this process moved the old selection already, as in a new process.
void resetOrderMigration();
}  // namespace Testing

}  // namespace TranslationPreferences

}  // namespace NebrikShared
