// stikto-capture-harness: the capture toolkit run as the family's capture
// product, driven over D-Bus by the scenario tests and by hand. It is the
// composition root of what it runs. The command line, interface and output
// lines are described in docs/capture-harness.md.
#include "AnchorHost.h"
#include "CaptureHarness.h"
#include "HarnessOptions.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationAssembly.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Recording/RecordingsInProgress.h"
#include "NebrikShared/Capture/Screenshot/CaptureWarmer.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/UI/ScrollbarStyle.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/DataFolderLock.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/System/TerminationSignals.h"
#include "Platform/Windows/WindowStack.h"
#include "RecordMode.h"
#include "TranslateCardMode.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

using namespace NebrikShared;

namespace {

QElapsedTimer& harnessClock()
{
    static QElapsedTimer timer;
    return timer;
}

// An error line, before the harness object exists.
int failWith(const QString& message)
{
    const QJsonObject line{{QStringLiteral("event"), QStringLiteral("error")},
                           {QStringLiteral("t"), harnessClock().elapsed()},
                           {QStringLiteral("message"), message}};
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    harnessClock().start();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CaptureHarness::Parsed parsed = CaptureHarness::parseCommandLine(arguments);
    if (!parsed.commandLine) {
        std::fprintf(
            stderr,
            "stikto-capture-harness: %s\nusage: stikto-capture-harness [--product zelvar|nebrik|stikto] "
            "[--channel direct|appStore] [--default KEY=JSON]... [--save-folder DIR] [--camera synthetic|none] "
            "[--quit-wait MS]\n",
            qPrintable(parsed.error));
        return 2;
    }
    const CaptureHarness::CommandLine& line = *parsed.commandLine;
    // The product and channel hold before anything asks for them.
    BuildTarget::setCurrentForTesting(line.target);

    // A machine's cameras, or the synthetic test card, or none at all.
    std::unique_ptr<Platform::Camera::System> cameras;
    if (line.camera == QLatin1String("synthetic"))
        cameras = Platform::Camera::makeSyntheticSystem();
    else if (line.camera == QLatin1String("none"))
        cameras = Platform::Camera::makeEmptySystem();
    Platform::Camera::System::setShared(cameras.get());

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const QString bundle = BuildTarget::current().bundleIdentifier();
    Platform::DataFolderLock lock(Platform::StandardFolders::applicationSupport(bundle));
    if (!lock.tryLock())
        return failWith(QStringLiteral("the data folder is in use by ") + lock.holderDescription());

    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    for (const auto& [key, value] : line.defaults)
        if (!defaults.set(key, value.toVariant()))
            return failWith(QStringLiteral("cannot store the default ") + key);
    defaults.synchronize();
    // The toolkit speaks the language chosen in the settings, else the
    // session's, as the program does from its start.
    LocalizationManager::shared().apply(SettingsStore::storedLanguage(defaults));
    // Scroll bars as the program shows them: floating while scrolling.
    ScrollbarStyle::applyOverride(defaults);
    ScrollbarStyle::applyToApplication(defaults);

    LiveAppSettings settings(SettingsStore(defaults).load());
    LiveAppSettings::setShared(&settings);
    // One tooltip for every toolbar the toolkit shows.
    AnnotationTooltip tooltip(Platform::ScreenList::system(), Platform::WindowStack::shared());
    // The editor and the cards translate as the family's products do; the
    // history goes to the data folder while this process holds its lock.
    AnnotationTranslationAssembly translation({TranslationHistoryStore::defaultPath(),
                                               [&lock] { return lock.isLocked(); }, &Platform::Pasteboard::general(),
                                               &Platform::WindowStack::shared()},
                                              Platform::Scheduler::shared());
    CaptureHarness::TranslateCardMode::setAssembly(&translation);
    // Pinned captures appear next to the harness's anchor window.
    CaptureHarness::AnchorHost host(Platform::Scheduler::shared());
    // The toolkit over the desktop, with the cameras chosen above.
    CaptureToolkitServices toolkitServices = CaptureToolkitServices::system();
    toolkitServices.recordingsInProgress =
        RecordingsInProgress::folder(Platform::StandardFolders::applicationSupport(bundle));
    toolkitServices.settings = &settings;
    toolkitServices.translation = &translation;
    // A save lands in the save folder; no modal panel stops the harness.
    toolkitServices.savePanel = nullptr;
    CaptureToolkit toolkit(toolkitServices, &host);
    RegionInlineStageServices& stage = toolkit.stage();
    stage.tooltip = &tooltip;
    stage.analyzer = &ImageAnalyzer::shared();
    stage.translation = [&translation] { return translation.services(); };
    stage.speaker = &translation.speaker();

    QString saveFolder = line.saveFolder;
    std::unique_ptr<QTemporaryDir> temporary;
    if (saveFolder.isEmpty()) {
        const QString base = Platform::StandardFolders::temporary(bundle);
        temporary = std::make_unique<QTemporaryDir>((base.isEmpty() ? QDir::tempPath() : base) +
                                                    QStringLiteral("/capture-harness-XXXXXX"));
        if (!temporary->isValid())
            return failWith(QStringLiteral("cannot make a save folder"));
        saveFolder = temporary->path();
    } else if (!QDir().mkpath(saveFolder)) {
        return failWith(QStringLiteral("cannot make the save folder ") + saveFolder);
    }

    // Recordings and delivered pictures go where pictures go; without a
    // folder given, the save folder's own default (Pictures/<Product>).
    if (!line.saveFolder.isEmpty())
        CaptureSaveFolder::captures().setFolder(QDir(saveFolder).absolutePath(), defaults);
    else
        CaptureSaveFolder::captures().reset(defaults);
    defaults.synchronize();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return failWith(QStringLiteral("no session bus"));
    if (bus.interface()->registerService(CaptureHarness::serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement) !=
        QDBusConnectionInterface::ServiceRegistered)
        return failWith(CaptureHarness::serviceName + QStringLiteral(" is taken"));

    const QString recordings = RecordingsInProgress::folder(Platform::StandardFolders::applicationSupport(bundle));
    CaptureHarness::Harness harness(toolkit, host, saveFolder, harnessClock(), recordings);
    bus.registerObject(CaptureHarness::objectPath, &harness,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    Platform::TerminationSignals::install([](int) { QCoreApplication::quit(); });

    // Recordings a crash cut short are delivered before anything else.
    CaptureHarness::RecordMode::recoverLeftovers(recordings);
    CaptureWarmer::shared().start();
    harness.report(QStringLiteral("ready"), {{QStringLiteral("pid"), qint64(getpid())},
                                             {QStringLiteral("product"), toRaw(line.target.product)},
                                             {QStringLiteral("channel"), toRaw(line.target.channel)},
                                             {QStringLiteral("clock"), harnessClock().msecsSinceReference()}});
    const int status = app.exec();
    // A quit lets the work still writing finish first (a save, a recording's
    // delivery, a history line), as the program's quit does, and a quit asked
    // for again meanwhile does not shorten it.
    Platform::TerminationSignals::absorbRepeats();
    harness.report(QStringLiteral("quitting"),
                   {{QStringLiteral("work"), QJsonArray::fromStringList(Platform::InFlightWork::pending())}});
    Platform::InFlightWork::waitUntilDone(std::chrono::milliseconds(line.quitWaitMs), Platform::Scheduler::shared());
    // What the modes keep for the whole run goes while the services it uses
    // (the translation, the settings, the tooltip) still exist.
    CaptureHarness::TranslateCardMode::end();
    bus.unregisterObject(CaptureHarness::objectPath);
    bus.unregisterService(CaptureHarness::serviceName);
    LiveAppSettings::setShared(nullptr);
    stage.tooltip = nullptr;
    Platform::Camera::System::setShared(nullptr);
    stage.translation = nullptr;
    stage.speaker = nullptr;
    return status;
}
