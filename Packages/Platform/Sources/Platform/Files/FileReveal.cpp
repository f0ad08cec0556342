#include "Platform/Files/FileReveal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

namespace Platform::FileReveal {

namespace {

// A handler that xdg-open runs in the foreground keeps it running: after this
// long without a failure, the folder counts as opened.
constexpr int kOpenerPatienceMs = 4000;

bool isUsablePath(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0));
}

// The desktop's opener, owned by the application so that it goes when the
// application does, with its connections and what they hold. An opener still
// running then is left running, as a handler started in the foreground should
// be: only the object goes, never the program.
class Opener final : public QProcess {
public:
    using QProcess::QProcess;
    ~Opener() override
    {
        if (state() != QProcess::NotRunning)
            setProcessState(QProcess::NotRunning);
    }
};

// Tells `done` once, whichever comes first.
std::function<void(bool)> once(std::function<void(bool)> done)
{
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    return [pending](bool result) {
        if (auto call = std::exchange(*pending, nullptr))
            call(result);
    };
}

}  // namespace

bool revealWith(const QString& path, const Steps& steps)
{
    if (!isUsablePath(path))
        return false;
    const QString file = QDir::cleanPath(path);
    const QString folder = QFileInfo(file).absolutePath();
    const auto tell = [steps, folder] {
        if (steps.tellFolder)
            steps.tellFolder(folder);
    };
    const auto openFolder = [steps, folder, tell] {
        // Only a folder is handed to the desktop: when the path names something
        // inside a file, that file would otherwise be opened.
        if (!steps.openFolder || !QFileInfo(folder).isDir())
            return tell();
        steps.openFolder(folder, [tell](bool opened) {
            if (!opened)
                tell();
        });
    };
    if (!steps.showInFileManager) {
        openFolder();
        return true;
    }
    steps.showInFileManager(file, [openFolder](bool shown) {
        if (!shown)
            openFolder();
    });
    return true;
}

Steps desktopSteps(const QDBusConnection& bus, TellFolder tellFolder)
{
    Steps steps;
    steps.showInFileManager = [bus](const QString& file, std::function<void(bool)> done) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                           QStringLiteral("/org/freedesktop/FileManager1"),
                                           QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
        // A file manager that is started by the call may take a few seconds to answer.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 25000));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [done = std::move(done)](QDBusPendingCallWatcher* answered) {
                             done(!answered->isError());
                             answered->deleteLater();
                         });
    };
    steps.openFolder = [](const QString& folder, std::function<void(bool)> done) {
        const auto told = once(std::move(done));
        // The URL is xdg-open's one argument; no shell is involved.
        // Outlives the card that asked; freed when it ends or with the application.
        auto* opener = new Opener(QCoreApplication::instance());
        opener->setProgram(QStringLiteral("xdg-open"));
        opener->setArguments({QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)});
        opener->setStandardOutputFile(QProcess::nullDevice());
        opener->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, told](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                told(false);
                opener->deleteLater();
            }
        });
        QObject::connect(opener, &QProcess::finished, opener, [opener, told](int code, QProcess::ExitStatus status) {
            told(status == QProcess::NormalExit && code == 0);
            opener->deleteLater();
        });
        QTimer::singleShot(kOpenerPatienceMs, opener, [told] { told(true); });
        opener->start();
    };
    steps.tellFolder = std::move(tellFolder);
    return steps;
}

bool reveal(const QString& path, const QDBusConnection& bus, TellFolder tellFolder)
{
    return revealWith(path, desktopSteps(bus, std::move(tellFolder)));
}

bool openContainingFolder(const QString& path)
{
    if (!isUsablePath(path))
        return false;
    const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    // Only a folder is handed to the desktop: when the path names something
    // inside a file, that file would otherwise be opened.
    if (!QFileInfo(folder).isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace Platform::FileReveal
