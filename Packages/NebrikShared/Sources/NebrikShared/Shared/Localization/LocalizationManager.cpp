#include "NebrikShared/Shared/Localization/LocalizationManager.h"

#include "Platform/Build/BuildPaths.h"

#include "NebrikShared/Shared/Localization/LocalizedFormat.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/NebrikLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

namespace NebrikShared {

namespace {

QString englishCode()
{
    return QStringLiteral("en");
}

LocalizationManager::Table loadTable(const std::optional<QString>& path)
{
    if (!path)
        return {};
    if (std::optional<LocalizationManager::Table> table = LocalizationManager::readTable(*path))
        return *table;
    NebrikLog::app(QStringLiteral("Localization table is unreadable or not an object of texts: ") + *path);
    return {};
}

}  // namespace

LocalizationManager::LocalizationManager(QObject* parent) : LocalizationManager(defaultSearchFolders(), parent) {}

LocalizationManager::LocalizationManager(const QStringList& searchFolders, QObject* parent)
    : QObject(parent), m_folders(searchFolders)
{
    auto state = std::make_shared<State>();
    const std::optional<QString> english = tableURL(englishCode(), m_folders);
    state->fallback = loadTable(english);
    state->table = state->fallback;
    state->tableSource = english.value_or(QStringLiteral("missing"));
    m_state = std::move(state);
}

LocalizationManager& LocalizationManager::shared()
{
    // Never destroyed: lookups may still run while the process exits.
    static LocalizationManager* const instance = [] {
        auto* manager = new LocalizationManager;
        if (QCoreApplication* app = QCoreApplication::instance(); app && manager->thread() != app->thread())
            manager->moveToThread(app->thread());
        return manager;
    }();
    return *instance;
}

std::shared_ptr<const LocalizationManager::State> LocalizationManager::state() const
{
    std::lock_guard guard(m_lock);
    return m_state;
}

AppLanguage LocalizationManager::language() const
{
    return state()->language;
}
LocalizationManager::Table LocalizationManager::table() const
{
    return state()->table;
}
LocalizationManager::Table LocalizationManager::fallback() const
{
    return state()->fallback;
}
QString LocalizationManager::tableSource() const
{
    return state()->tableSource;
}

void LocalizationManager::apply(AppLanguage language)
{
    const std::shared_ptr<const State> current = state();
    const QString languageCode = code(resolved(language));
    const std::optional<QString> path = tableURL(languageCode, m_folders);

    auto next = std::make_shared<State>();
    next->language = language;
    next->fallback = current->fallback;
    next->table = languageCode == englishCode() ? current->fallback : loadTable(path);
    next->tableSource = path.value_or(QStringLiteral("missing"));
    {
        std::lock_guard guard(m_lock);
        m_state = std::move(next);
    }
    Q_EMIT languageChanged(language);
}

QString LocalizationManager::lookup(const QString& key) const
{
    const std::shared_ptr<const State> current = state();
    QString text;
    if (const auto it = current->table.constFind(key); it != current->table.constEnd())
        text = *it;
    else if (const auto fb = current->fallback.constFind(key); fb != current->fallback.constEnd())
        text = *fb;
    else
        text = key;
    if (text.contains(appNamePlaceholder()))
        text.replace(appNamePlaceholder(), BuildTarget::current().displayName());
    return text;
}

QString LocalizationManager::string(const QString& key) const
{
    return lookup(key);
}

QString LocalizationManager::string(const QString& key, const QList<LocalizedArgument>& arguments) const
{
    const QString text = lookup(key);
    if (arguments.isEmpty())
        return text;
    return LocalizedFormat::format(text, arguments);
}

QString LocalizationManager::diagnosticDescription() const
{
    const std::shared_ptr<const State> current = state();
    return QStringLiteral("language=") + toRaw(current->language) + QStringLiteral(" resolved=") +
           code(resolved(current->language)) + QStringLiteral(" keys=") + QString::number(current->table.size()) +
           QStringLiteral(" fallbackKeys=") + QString::number(current->fallback.size()) + QStringLiteral(" source=") +
           current->tableSource;
}

QStringList LocalizationManager::searchFolders(const QString& executableFolder)
{
    QStringList folders;
    if (!executableFolder.isEmpty()) {
        folders.append(QDir::cleanPath(executableFolder + QStringLiteral("/../share/stikto/Localization")));
        folders.append(QDir::cleanPath(executableFolder + QStringLiteral("/Localization")));
    }
    folders.append(QDir::cleanPath(Platform::BuildPaths::sourceDir() +
                                   QStringLiteral("/Packages/NebrikShared/Resources/Localization")));
    return folders;
}

QStringList LocalizationManager::defaultSearchFolders()
{
    // The executable's own path, known without a QCoreApplication.
    static const QStringList folders =
        searchFolders(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath());
    return folders;
}

std::optional<QString> LocalizationManager::tableURL(const QString& code, const QStringList& folders)
{
    // Codes name files: letters, digits and hyphens only, so no code reaches outside the folders.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z]+(-[A-Za-z0-9]+)*$"));
    if (!plainCode.match(code).hasMatch())
        return std::nullopt;
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + code + QStringLiteral(".json");
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

std::optional<LocalizationManager::Table> LocalizationManager::readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Table table;
    table.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        table.insert(it.key(), it.value().toString());
    }
    return table;
}

}  // namespace NebrikShared
