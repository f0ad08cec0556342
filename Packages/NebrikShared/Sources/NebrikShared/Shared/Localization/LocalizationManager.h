#pragma once
// The process-wide holder of the interface language and its table of texts,
// with the English table as fallback for every key the language lacks.
//
// Tables are JSON files named by language code ("de.json", "zh-Hant.json"),
// each one object of string members: the dotted key and its text. A file that
// cannot be read or is not such an object (one non-string value is enough)
// counts as an empty table. They are looked for in the installed resources
// beside the executable and then in the source tree of the build.
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

namespace NebrikShared {

class LocalizationManager : public QObject {
    Q_OBJECT
public:
    using Table = QHash<QString, QString>;

    // Loads the English table from the default search folders.
    explicit LocalizationManager(QObject* parent = nullptr);
    // Loads the English table from the given folders, searched in order.
    explicit LocalizationManager(const QStringList& searchFolders, QObject* parent = nullptr);

    // The instance L() reads, created on first use.
    static LocalizationManager& shared();

    // The language last applied (`system` until the first apply).
    AppLanguage language() const;
    // The texts of the current language; the English texts before any apply.
    Table table() const;
    // The English texts, loaded once by the constructor.
    Table fallback() const;
    // The path of the file behind table(), or "missing" when none was found
    // ("none" never shows after construction). A file that exists but does not
    // decode still shows its path.
    QString tableSource() const;

    // Makes the language current: loads the resolved language's table (English
    // reuses the fallback and reads no file), then notifies languageChanged,
    // also when the language is the same as before.
    void apply(AppLanguage language);

    // The text of the key: current table, then English, then the key itself;
    // every "{appName}" becomes the running product's display name.
    QString string(const QString& key) const;
    // As above, then formatted with the arguments (LocalizedFormat). An empty
    // list leaves the text unformatted.
    QString string(const QString& key, const QList<LocalizedArgument>& arguments) const;

    // "language=<raw> resolved=<code> keys=<n> fallbackKeys=<n> source=<path>".
    QString diagnosticDescription() const;

    static QString appNamePlaceholder() { return QStringLiteral("{appName}"); }

    // Where the tables are looked for, first match wins: the resources
    // installed beside the executable (<exe dir>/../share/stikto/Localization,
    // <exe dir>/Localization), then the source tree's resource folder.
    static QStringList defaultSearchFolders();
    static QStringList searchFolders(const QString& executableFolder);
    // The table file of a language code in the given folders; nothing when no
    // folder has it or the code is no plain language code.
    static std::optional<QString> tableURL(const QString& code, const QStringList& folders = defaultSearchFolders());
    // Reads one table; nothing when the file cannot be read or is not an object
    // of strings.
    static std::optional<Table> readTable(const QString& path);

Q_SIGNALS:
    // After apply() has made the language and its texts current.
    void languageChanged(AppLanguage language);

private:
    struct State {
        AppLanguage language = AppLanguage::system;
        Table table;
        Table fallback;
        QString tableSource = QStringLiteral("none");
    };
    std::shared_ptr<const State> state() const;
    QString lookup(const QString& key) const;

    QStringList m_folders;
    // Lookups may come from worker threads while apply() swaps the tables on
    // the main thread; each reads one consistent snapshot.
    mutable std::mutex m_lock;
    std::shared_ptr<const State> m_state;
};

}  // namespace NebrikShared
