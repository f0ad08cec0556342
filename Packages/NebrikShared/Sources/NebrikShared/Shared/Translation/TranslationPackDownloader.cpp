#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"

#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/System/PackageInstalling.h"
#include "Platform/Translation/OnDeviceTranslationEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <variant>

namespace NebrikShared {

namespace {

using NebrikCore::TranslationError;

void note(const QString& text)
{
    TranslationDiagnostics::note(text);
}

// The folder itself when it exists, else its nearest existing ancestor, whose
// change tells that the folder may have been made.
QString watchableFolder(const QString& folder)
{
    QString path = QDir::cleanPath(folder);
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

}  // namespace

TranslationPackDownloader::Engine TranslationPackDownloader::installedEngine()
{
    Engine engine;
    engine.mode = [](const QString& source, const QString& target) {
        return Platform::OnDeviceTranslationEngine::mode(source, target);
    };
    engine.package = [](const QString& source, const QString& target) {
        return Platform::OnDeviceTranslationEngine::package(source, target);
    };
    engine.modesFolder = [] {
        const QString program = Platform::OnDeviceTranslationEngine::program();
        return program.isEmpty() ? QString() : Platform::OnDeviceTranslationEngine::modesFolder(program);
    };
    return engine;
}

TranslationPackDownloader::TranslationPackDownloader(WindowFactory makeWindow, Engine engine,
                                                     Platform::PackageInstalling* installer, QObject* parent)
    : QObject(parent), m_makeWindow(std::move(makeWindow)), m_engine(std::move(engine)), m_installer(installer)
{}

TranslationPackDownloader::~TranslationPackDownloader()
{
    // A caller still waiting hears of it.
    if (m_completion)
        finish(TranslationError{TranslationError::Cancelled{}}, true);
}

double TranslationPackDownloader::elapsedMs() const
{
    return double(m_started.nsecsElapsed()) / 1e6;
}

void TranslationPackDownloader::download(const std::optional<QString>& source, const QString& target, Completion done)
{
    if (m_completion) {
        done(TranslationError{TranslationError::Cancelled{}});
        return;
    }
    m_started.start();
    note(QStringLiteral("language pack download requested %1→%2").arg(source.value_or(QStringLiteral("auto")), target));
    if (source && m_engine.mode(*source, target)) {
        done(std::nullopt);
        return;
    }
    const std::optional<QString> package = source ? m_engine.package(*source, target) : std::nullopt;
    if (!package) {
        done(TranslationError{TranslationError::UnsupportedPair{source, target}});
        return;
    }
    m_source = *source;
    m_target = target;
    m_package = *package;
    m_completion = std::move(done);
    const quint64 number = ++m_downloadNumber;

    Content content;
    content.title = L(QStringLiteral("translate.pack.window.title"));
    content.hint = L(QStringLiteral("translate.pack.window.hint"), LanguageDisplayName::pair(source, target));
    content.detail = L(QStringLiteral("translate.pack.window.detail"), m_package);
    content.command = QStringLiteral("sudo apt install ") + m_package;
    content.canInstall = m_installer && m_installer->isAvailable();
    m_window = m_makeWindow(content);
    if (m_window) {
        m_window->onClosed = [this, number] {
            if (m_completion && number == m_downloadNumber)
                finish(TranslationError{TranslationError::Cancelled{}}, false);
        };
        m_window->onInstall = [this, number, guard = QPointer<TranslationPackDownloader>(this)] {
            if (!m_installer || number != m_downloadNumber || !m_completion)
                return;
            m_window->setInstalling(true);
            note(QStringLiteral("pack window: asking PackageKit to install %1").arg(m_package));
            m_installer->install(m_package, [guard, number](std::optional<QString> error) {
                if (!guard || number != guard->m_downloadNumber || !guard->m_completion)
                    return;
                if (error)
                    TranslationDiagnostics::warn(QStringLiteral("pack window: PackageKit: %1").arg(*error));
                if (guard->m_window)
                    guard->m_window->setInstalling(false);
                // The watch decides; a finished installation may already show.
                guard->check();
            });
        };
    }
    note(QStringLiteral("pack window: prepareTranslation…"));
    watch();
    // Installed between the first look and the watch.
    check();
}

void TranslationPackDownloader::watch()
{
    const QString folder = m_engine.modesFolder ? m_engine.modesFolder() : QString();
    const QString watched = watchableFolder(folder);
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
            // The modes folder may have been made meanwhile: watch it itself.
            watch();
            check();
        });
    }
    const QStringList current = m_watcher->directories();
    if (current.size() == 1 && current.first() == watched)
        return;
    if (!current.isEmpty())
        m_watcher->removePaths(current);
    if (!watched.isEmpty())
        m_watcher->addPath(watched);
}

void TranslationPackDownloader::check()
{
    if (!m_completion || !m_engine.mode(m_source, m_target))
        return;
    note(QStringLiteral("pack window: prepared in %1ms").arg(elapsedMs(), 0, 'f', 0));
    finish(std::nullopt, true);
}

void TranslationPackDownloader::cancel()
{
    if (m_completion)
        finish(TranslationError{TranslationError::Cancelled{}}, true);
}

void TranslationPackDownloader::finish(std::optional<TranslationError> error, bool closeWindow)
{
    Completion done = std::exchange(m_completion, nullptr);
    ++m_downloadNumber;
    if (error) {
        const QString line = QStringLiteral("pack window: failed after %1ms: %2")
                                 .arg(elapsedMs(), 0, 'f', 0)
                                 .arg(QString::fromLatin1(error->caseName()));
        // Closing the window is the person's choice, not a fault.
        if (std::holds_alternative<TranslationError::Cancelled>(error->value))
            note(line);
        else
            TranslationDiagnostics::warn(line);
    }
    if (m_watcher) {
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    std::unique_ptr<Window> window = std::move(m_window);
    if (window) {
        window->onClosed = nullptr;
        window->onInstall = nullptr;
        if (closeWindow)
            window->dismiss();
    }
    window.reset();
    note(QStringLiteral("language pack window closed after %1ms").arg(elapsedMs(), 0, 'f', 0));
    if (done)
        done(error);
}

}  // namespace NebrikShared
