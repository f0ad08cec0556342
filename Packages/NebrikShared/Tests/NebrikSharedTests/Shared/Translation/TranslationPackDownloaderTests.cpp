// The install window of a missing pair, driven without widgets: it ends with
// success when the pair's mode appears in the watched modes folder, cancelled
// when the person closes it or the caller gives up, and a second download
// while one is open is refused at once. The notes come in a fixed order.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationPackDownloader.h"
#include "Platform/System/PackageInstalling.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/FakeApertium.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using NebrikCore::TranslationError;
using Outcome = std::optional<std::optional<TranslationError>>;
using TestSupport::FakeApertium;

constexpr int kWatchTimeoutMs = 20000;
const TranslationError kCancelled{TranslationError::Cancelled{}};

// The window as the downloader sees it; the test plays the person.
struct FakeWindows {
    struct Window final : TranslationPackDownloader::Window {
        explicit Window(FakeWindows& owner) : owner(owner) {}
        ~Window() override { --owner.open; }
        void dismiss() override { ++owner.dismissed; }
        void setInstalling(bool installing) override { owner.installing = installing; }
        FakeWindows& owner;
    };
    TranslationPackDownloader::WindowFactory factory()
    {
        return [this](const TranslationPackDownloader::Content& content) {
            contents.append(content);
            ++open;
            auto window = std::make_unique<Window>(*this);
            last = window.get();
            return window;
        };
    }
    QList<TranslationPackDownloader::Content> contents;
    Window* last = nullptr;
    int open = 0;
    int dismissed = 0;
    bool installing = false;
};

class FakeInstaller final : public Platform::PackageInstalling {
public:
    bool isAvailable() override { return true; }
    void install(const QString& package, std::function<void(std::optional<QString>)> done) override
    {
        packages.append(package);
        pending = std::move(done);
    }
    QStringList packages;
    std::function<void(std::optional<QString>)> pending;
};

class TranslationPackDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override { LocalizationManager::shared().apply(AppLanguage::en); }
    TranslationPackDownloader::Completion recordInto(Outcome& outcome)
    {
        return [&outcome](std::optional<TranslationError> error) { outcome = error; };
    }

    TranslationLogFixture log;
    FakeApertium fake;
    FakeWindows windows;
};

TEST_F(TranslationPackDownloaderTest, TheWindowNamesThePackageAndEndsWithSuccessOnceThePairsModeAppears)
{
    TranslationPackDownloader downloader(windows.factory(), TranslationPackDownloader::installedEngine(), nullptr);
    Outcome outcome;
    downloader.download(QStringLiteral("fr"), "es", recordInto(outcome));
    ASSERT_EQ(windows.contents.size(), 1);
    EXPECT_EQ(windows.contents[0].command, QStringLiteral("sudo apt install apertium-fr-es"));
    EXPECT_TRUE(windows.contents[0].detail.contains(QStringLiteral("apertium-fr-es")));
    EXPECT_TRUE(windows.contents[0].hint.contains(QStringLiteral("French → Spanish")))
        << windows.contents[0].hint.toStdString();
    EXPECT_FALSE(windows.contents[0].canInstall);
    EXPECT_TRUE(downloader.isDownloading());

    // Another pair's mode is not the one waited for.
    fake.addMode("es-fr");
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome);
    fake.addMode("fr-es");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome.has_value(); }, kWatchTimeoutMs));
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_FALSE(downloader.isDownloading());
    EXPECT_EQ(windows.dismissed, 1);
    EXPECT_EQ(windows.open, 0);

    QStringList notes = log.notes();
    for (QString& note : notes)
        note.replace(QRegularExpression(QStringLiteral("\\d+ms")), QStringLiteral("Nms"));
    EXPECT_EQ(notes, (QStringList{"language pack download requested fr→es", "pack window: prepareTranslation…",
                                  "pack window: prepared in Nms", "language pack window closed after Nms"}));
}

TEST_F(TranslationPackDownloaderTest, ClosingTheWindowOrCancellingTheCallerEndsTheDownloadCancelled)
{
    TranslationPackDownloader downloader(windows.factory(), TranslationPackDownloader::installedEngine(), nullptr);
    Outcome closed;
    downloader.download(QStringLiteral("fr"), "es", recordInto(closed));
    ASSERT_TRUE(windows.last);
    windows.last->onClosed();
    ASSERT_TRUE(closed);
    EXPECT_EQ(*closed, kCancelled);
    EXPECT_FALSE(downloader.isDownloading());
    EXPECT_EQ(windows.dismissed, 0);  // the person closed it already

    Outcome cancelled;
    downloader.download(QStringLiteral("es"), "it", recordInto(cancelled));
    ASSERT_EQ(windows.contents.size(), 2);
    EXPECT_EQ(windows.contents[1].command, QStringLiteral("sudo apt install apertium-spa-ita"));
    downloader.cancel();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(*cancelled, kCancelled);
    EXPECT_EQ(windows.dismissed, 1);
    EXPECT_EQ(windows.open, 0);

    QStringList notes = log.notes();
    for (QString& note : notes)
        note.replace(QRegularExpression(QStringLiteral("\\d+ms")), QStringLiteral("Nms"));
    EXPECT_EQ(notes.mid(0, 4),
              (QStringList{"language pack download requested fr→es", "pack window: prepareTranslation…",
                           "pack window: failed after Nms: cancelled", "language pack window closed after Nms"}));
}

TEST_F(TranslationPackDownloaderTest, ASecondDownloadWhileOneIsOpenIsCancelledAtOnceAndTheFirstCarriesOn)
{
    TranslationPackDownloader downloader(windows.factory(), TranslationPackDownloader::installedEngine(), nullptr);
    Outcome first;
    Outcome second;
    downloader.download(QStringLiteral("fr"), "es", recordInto(first));
    downloader.download(QStringLiteral("es"), "pt", recordInto(second));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, kCancelled);
    EXPECT_FALSE(first);
    EXPECT_EQ(windows.contents.size(), 1);
    EXPECT_EQ(windows.dismissed, 0);

    fake.addMode("fr-es");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first.has_value(); }, kWatchTimeoutMs));
    EXPECT_EQ(*first, std::nullopt);
}

TEST_F(TranslationPackDownloaderTest, InstalledAndUnavailablePairsAnswerAtOnceWithoutAWindow)
{
    TranslationPackDownloader downloader(windows.factory(), TranslationPackDownloader::installedEngine(), nullptr);
    struct Case {
        const char* name;
        std::optional<QString> source;
        QString target;
        std::optional<TranslationError> error;
    };
    const QList<Case> cases = {
        {"installed", QStringLiteral("en"), "es", std::nullopt},
        {"no package", QStringLiteral("en"), "de", TranslationError{TranslationError::UnsupportedPair{"en", "de"}}},
        {"unknown source", std::nullopt, "es", TranslationError{TranslationError::UnsupportedPair{std::nullopt, "es"}}},
    };
    for (const Case& c : cases) {
        Outcome outcome;
        downloader.download(c.source, c.target, recordInto(outcome));
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_EQ(*outcome, c.error) << c.name;
    }
    EXPECT_TRUE(windows.contents.isEmpty());
}

TEST_F(TranslationPackDownloaderTest, TheInstallButtonAsksForThePackageAndTheWatchDecides)
{
    FakeInstaller installer;
    TranslationPackDownloader downloader(windows.factory(), TranslationPackDownloader::installedEngine(), &installer);
    Outcome outcome;
    downloader.download(QStringLiteral("es"), "pt", recordInto(outcome));
    ASSERT_TRUE(windows.last);
    EXPECT_TRUE(windows.contents[0].canInstall);
    windows.last->onInstall();
    EXPECT_EQ(installer.packages, QStringList{"apertium-es-pt"});
    EXPECT_TRUE(windows.installing);

    // A refused installation leaves the window open for the terminal's way.
    installer.pending(QStringLiteral("Not authorized"));
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(windows.installing);
    EXPECT_TRUE(log.notes().contains(QStringLiteral("pack window: PackageKit: Not authorized")));

    windows.last->onInstall();
    fake.addMode("es-pt");
    installer.pending(std::nullopt);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, std::nullopt);
}

TEST_F(TranslationPackDownloaderTest, AModesFolderMadeWhileTheWindowIsOpenIsWatchedToo)
{
    const QString folder = QDir::cleanPath(fake.modesFolder() + QStringLiteral("/../late/modes"));
    int looks = 0;
    TranslationPackDownloader::Engine engine = TranslationPackDownloader::installedEngine();
    engine.modesFolder = [&] { return folder; };
    engine.mode = [&](const QString&, const QString&) -> std::optional<QString> {
        ++looks;
        return QFile::exists(folder + QStringLiteral("/fr-es.mode")) ? std::optional(QStringLiteral("fr-es"))
                                                                     : std::nullopt;
    };
    TranslationPackDownloader downloader(windows.factory(), engine, nullptr);
    Outcome outcome;
    downloader.download(QStringLiteral("fr"), "es", recordInto(outcome));
    // The folder comes first; once the downloader has looked again, only the
    // new folder itself changes.
    const int before = looks;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return looks > before; }, kWatchTimeoutMs));
    EXPECT_FALSE(outcome);
    ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/fr-es.mode"), "cat\n"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome.has_value(); }, kWatchTimeoutMs));
    EXPECT_EQ(*outcome, std::nullopt);
}

}  // namespace
