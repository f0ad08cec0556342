#pragma once
// Getting a missing language pair onto this machine. apertium's pairs come as
// distribution packages, which only the administrator installs, so the
// "download" is a small floating window that names the package and shows the
// command that installs it (and, where PackageKit runs on the system bus, an
// Install button that asks PackageKit, which has polkit ask for the password).
// While the window is open the engine's modes folder is watched: the call
// ends with success as soon as the pair's mode is there, however it came.
//
// One download at a time: a second call while one is open ends cancelled at
// once and leaves the open one alone. Closing the window, or the caller's
// cancel(), ends the call cancelled, so a download never stays open for ever.
// A pair that is already installed succeeds at once; one that no package gives
// (or an unknown source) ends with `unsupportedPair`, without a window.
//
// The diagnostic notes come in this order: "language pack download requested
// <source>→<target>", "pack window: prepareTranslation…", then "pack window:
// prepared in …" or "pack window: failed after …: …", then "language pack
// window closed after …".
//
// Main thread only. The window is made through a factory, so the logic runs
// without widgets in tests.
#include "NebrikCore/Translation/TranslationError.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace Platform {
class PackageInstalling;
}

namespace NebrikShared {

class TranslationPackDownloader : public QObject {
    Q_OBJECT
public:
    // What the window shows, in the user's language.
    struct Content {
        QString title;
        // The pair, next to the spinner.
        QString hint;
        // What to install, and that the window closes by itself.
        QString detail;
        // The command a person runs in a terminal, as plain text.
        QString command;
        // Whether an Install button asks PackageKit.
        bool canInstall = false;
        friend bool operator==(const Content&, const Content&) = default;
    };

    // The window as the downloader drives it.
    class Window {
    public:
        virtual ~Window() = default;
        // Closes it without calling onClosed.
        virtual void dismiss() = 0;
        // While PackageKit works the Install button is off.
        virtual void setInstalling(bool installing) = 0;
        // The person closed the window.
        std::function<void()> onClosed;
        // The person asked for the installation.
        std::function<void()> onInstall;
    };
    using WindowFactory = std::function<std::unique_ptr<Window>(const Content&)>;

    struct Engine {
        // The installed mode of a pair, read afresh at each call.
        std::function<std::optional<QString>(const QString& source, const QString& target)> mode;
        // The distribution package that gives a pair.
        std::function<std::optional<QString>(const QString& source, const QString& target)> package;
        // The folder the modes are installed into.
        std::function<QString()> modesFolder;
    };
    // The engine on this machine (Platform::OnDeviceTranslationEngine).
    static Engine installedEngine();

    // Absent on success.
    using Completion = std::function<void(std::optional<NebrikCore::TranslationError>)>;

    // `installer` may be null (no Install button); it must outlive the downloader.
    TranslationPackDownloader(WindowFactory makeWindow, Engine engine, Platform::PackageInstalling* installer,
                              QObject* parent = nullptr);
    ~TranslationPackDownloader() override;

    bool isDownloading() const { return bool(m_completion); }

    // Starts a download for the pair and calls `done` once, when it ends
    // (possibly before returning).
    void download(const std::optional<QString>& source, const QString& target, Completion done);
    // The caller gave up: the open download ends cancelled. Nothing otherwise.
    void cancel();

private:
    void watch();
    void check();
    void finish(std::optional<NebrikCore::TranslationError> error, bool closeWindow);
    double elapsedMs() const;

    WindowFactory m_makeWindow;
    Engine m_engine;
    Platform::PackageInstalling* m_installer;
    Completion m_completion;
    std::unique_ptr<Window> m_window;
    QFileSystemWatcher* m_watcher = nullptr;
    QString m_source;
    QString m_target;
    QString m_package;
    QElapsedTimer m_started;
    // Which open download a late PackageKit answer belongs to.
    quint64 m_downloadNumber = 0;
};

}  // namespace NebrikShared
