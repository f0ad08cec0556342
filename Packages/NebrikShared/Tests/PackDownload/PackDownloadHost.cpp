// A small program for the scenario tests: it opens the install window of a
// missing language pair when told on standard input, and says on standard
// output how each download ended, so that a test can drive the window from
// outside with xdotool and install "packages" into a stand-in apertium's
// modes folder.
//
//   download <source> <target>   starts a download ("-" for an unknown source)
//   cancel                       the caller gives up on the open download
// Output: "window <n> copy <x> <y> install <x> <y>" once the window of
// download n is shown (the centres of the Copy and Install buttons in the
// window's pixels; -1 -1 for a hidden button), then "result <n> success"
// or "result <n> <error case>".
//   --session-packagekit         asks PackageKit on the session bus (a test's
//                                stand-in) instead of the system bus
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"
#include "NebrikShared/Shared/Translation/UI/TranslationPackDownloadWindow.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/System/PackageKitInstaller.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace NebrikShared;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LocalizationManager::shared().apply(AppLanguage::en);
    const bool sessionBus = app.arguments().contains(QStringLiteral("--session-packagekit"));
    Platform::PackageKitInstaller installer(sessionBus ? QDBusConnection::sessionBus() : QDBusConnection::systemBus());

    int count = 0;
    TranslationPackDownloader downloader(
        [&count](const TranslationPackDownloader::Content& content) {
            auto window = TranslationPackDownloadWindow::factory(&Platform::Pasteboard::general(),
                                                                 Platform::WindowStack::shared())(content);
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<TranslationPackDownloadWindow*>(widget);
                if (!shown || !shown->isVisible())
                    continue;
                const QPoint copy = shown->copyButton()->geometry().center();
                const QPoint install = shown->installButton()->isVisibleTo(shown)
                                           ? shown->installButton()->geometry().center()
                                           : QPoint(-1, -1);
                const int number = count;
                // Once the window manager has it on screen.
                QTimer::singleShot(0, shown, [number, copy, install] {
                    say(QStringLiteral("window %1 copy %2 %3 install %4 %5")
                            .arg(number)
                            .arg(copy.x())
                            .arg(copy.y())
                            .arg(install.x())
                            .arg(install.y()));
                });
            }
            return window;
        },
        TranslationPackDownloader::installedEngine(), &installer);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[512];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            app.quit();
            return;
        }
        buffer.append(chunk, got);
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QStringList words = QString::fromUtf8(buffer.left(end)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            buffer.remove(0, end + 1);
            if (words.size() == 3 && words[0] == QLatin1String("download")) {
                const int number = ++count;
                const std::optional<QString> source =
                    words[1] == QLatin1String("-") ? std::nullopt : std::optional(words[1]);
                downloader.download(source, words[2], [number](std::optional<NebrikCore::TranslationError> error) {
                    say(QStringLiteral("result %1 %2")
                            .arg(number)
                            .arg(error ? QString::fromLatin1(error->caseName()) : QStringLiteral("success")));
                });
            } else if (words.value(0) == QLatin1String("cancel")) {
                downloader.cancel();
            }
        }
    });
    return app.exec();
}
