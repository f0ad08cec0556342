#pragma once
// The model behind the translation settings: the ordered engine list (the
// first engine is the default), the target and secondary languages, the history
// switch and retention, the engine under edit and the connection tests' verdicts.
//
// It mirrors TranslationPreferences and writes back only values that changed;
// every change notice of the preferences reloads it, so changes made elsewhere
// in the process show at once. Keys go to the Secret Service only, through the
// services; a key that cannot be stored keeps the editor open with a message
// and changes nothing. Main thread only.
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikCore/Translation/TranslationProviderTemplate.h"
#include "NebrikShared/Capture/Translation/Settings/TranslationSettingsServices.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <variant>

namespace NebrikShared {

// One engine under edit, with the key typed for it (never read back).
struct TranslationProviderDraft {
    NebrikCore::TranslationProviderConfiguration configuration;
    QString apiKey;
    bool hasStoredKey = false;
    bool isNew = false;

    // Complete, and a key stored or typed (not blank).
    bool isSavable() const;
    friend bool operator==(const TranslationProviderDraft&, const TranslationProviderDraft&) = default;
};

class TranslationProviderListModel : public QObject {
    Q_OBJECT
public:
    using Configuration = NebrikCore::TranslationProviderConfiguration;
    using Template = NebrikCore::TranslationProviderTemplate;

    struct Passed {
        QString text;
        friend bool operator==(const Passed&, const Passed&) = default;
    };
    struct PackMissing {
        std::optional<QString> source;
        QString target;
        QString message;
        friend bool operator==(const PackMissing&, const PackMissing&) = default;
    };
    struct Failed {
        QString message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    using Verdict = std::variant<Passed, PackMissing, Failed>;

    explicit TranslationProviderListModel(TranslationSettingsServices services, QObject* parent = nullptr);
    ~TranslationProviderListModel() override;

    const QList<Configuration>& providers() const { return m_providers; }
    const QString& selectedID() const { return m_selectedID; }
    bool hasCloudProvider() const;
    // Pair rows are shown while apertium is installed and the on-device engine listed.
    bool showsLanguagePacks() const;
    bool onDeviceAvailable() const;
    bool hasKey(const QString& account) const;

    const QString& targetLanguage() const { return m_targetLanguage; }
    void setTargetLanguage(const QString& code);
    // A code, or "ask" for none.
    const QString& secondaryLanguage() const { return m_secondaryLanguage; }
    void setSecondaryLanguage(const QString& code);
    bool historyEnabled() const { return m_historyEnabled; }
    void setHistoryEnabled(bool enabled);
    int historyDays() const { return m_historyDays; }
    // A new retention prunes the history at once; the same one does nothing.
    void setHistoryDays(int days);

    const std::optional<TranslationProviderDraft>& editing() const { return m_editing; }
    // A new draft replaces an open one and clears the editor's message.
    void setEditing(std::optional<TranslationProviderDraft> draft);
    // The row's edit action: the engine as it is, with whether a key is stored.
    void edit(const Configuration& engine);
    // Why the last save did not happen; empty otherwise.
    const QString& editorMessage() const { return m_editorMessage; }
    // A save waits for the key store.
    bool isSaving() const { return m_saving; }

    void reload();
    // Opens the editor on a new engine of the template; the list is unchanged.
    void add(Template preset);
    // Stores the draft's engine (and its key when one was typed) and closes the
    // editor; when the key store refuses, the editor stays open with a message.
    void commit(const TranslationProviderDraft& draft);
    // Deletes a cloud engine with its key; the on-device engine stays.
    void remove(const Configuration& engine);
    // Stores the list with one entry moved (the grip's drop); same place: nothing.
    void move(int from, int to);

    // Starts a test; a running one is cancelled and writes nothing.
    void test(const Configuration& engine);
    const std::optional<QString>& testingID() const { return m_testingID; }
    const QHash<QString, Verdict>& verdicts() const { return m_verdicts; }
    std::optional<QString> verdictText(const Configuration& engine) const;

Q_SIGNALS:
    // Any field changed.
    void changed();
    void editingChanged();

private:
    void finishCommit(const TranslationProviderDraft& draft);

    TranslationSettingsServices m_services;
    QList<Configuration> m_providers;
    QString m_selectedID = Configuration::appleID;
    QString m_targetLanguage;
    QString m_secondaryLanguage;
    bool m_historyEnabled = true;
    int m_historyDays = 30;
    std::optional<TranslationProviderDraft> m_editing;
    QString m_editorMessage;
    bool m_saving = false;
    QHash<QString, Verdict> m_verdicts;
    std::optional<QString> m_testingID;
    quint64 m_testNumber = 0;
    quint64 m_saveNumber = 0;
};

// What an engine row shows, apart from widgets.
namespace TranslationProviderRowText {

using Configuration = NebrikCore::TranslationProviderConfiguration;

// The kind label unless it equals the name, the trimmed model and the
// endpoint's host, "API Free"/"API Pro", then what is missing; joined by " · ".
QString summary(const Configuration& engine, bool hasKey, bool onDeviceAvailable);

enum class Badge { none, running, passed, packMissing, failed };
Badge badge(const TranslationProviderListModel& model, const Configuration& engine);

QString endpointPlaceholder(Configuration::Kind kind);
QString modelPlaceholder(Configuration::Kind kind);
QString keyPlaceholder(bool hasStoredKey);
// The add menu's title of a template.
QString templateTitle(NebrikCore::TranslationProviderTemplate preset);

}  // namespace TranslationProviderRowText

}  // namespace NebrikShared
