// What the command line asks of a start before anything runs: help and the
// version, and which of its files can be handed on.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/AppVersion.h"
#include "StiktoApp/AppLifecycle/CommandLineHelp.h"
#include "StiktoApp/AppLifecycle/LaunchArguments.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace StiktoApp {
namespace {

using NebrikShared::AppLanguage;

struct English {
    ~English() { NebrikShared::LocalizationManager::shared().apply(AppLanguage::en); }
};

TEST(CommandLine, HelpAndVersionAreAskedForByTheirFourSpellingsOnly)
{
    const struct {
        const char* name;
        QStringList arguments;
        bool help;
        bool version;
        QStringList unknownOptions;
        qsizetype uris;
    } cases[] = {
        {"short help", {"-h"}, true, false, {}, 0},
        {"long help among files", {"a.png", "--help", "b.png"}, true, false, {}, 2},
        {"short version", {"-v"}, false, true, {}, 0},
        {"long version", {"--version"}, false, true, {}, 0},
        {"look-alikes are unknown",
         {"-help", "--h", "-version", "--v", "-V"},
         false,
         false,
         {"-help", "--h", "-version", "--v", "-V"},
         0},
        {"after the double dash a file", {"--", "--help", "-v"}, false, false, {}, 2},
        {"a toolkit option's value", {"-display", "--help"}, false, false, {}, 0},
    };
    for (const auto& c : cases) {
        const LaunchArguments::Parsed parsed = LaunchArguments::parse(c.arguments, QStringLiteral("/home/me"));
        EXPECT_EQ(parsed.helpAsked, c.help) << c.name;
        EXPECT_EQ(parsed.versionAsked, c.version) << c.name;
        EXPECT_EQ(parsed.unknownOptions, c.unknownOptions) << c.name;
        EXPECT_EQ(parsed.uris.size(), c.uris) << c.name;
    }
}

// Every language's help lists the same commands, and each one it lists is a
// command the program knows, so that a copied line works.
TEST(CommandLine, EveryLanguagesHelpListsTheCommandsTheProgramKnows)
{
    English english;
    static const QRegularExpression command(QStringLiteral("stikto://[a-z]+(\\?[a-z]+)?"));
    const auto commandsOf = [](const QString& help) {
        QSet<QString> found;
        for (auto it = command.globalMatch(help); it.hasNext();)
            found << it.next().captured(0);
        return found;
    };
    NebrikShared::LocalizationManager::shared().apply(AppLanguage::en);
    const QSet<QString> inEnglish = commandsOf(CommandLineHelp::usage({}));
    EXPECT_GE(inEnglish.size(), 11) << QStringList(inEnglish.values()).join(u' ').toStdString();
    for (const QString& word : inEnglish) {
        QString url = word;
        if (word.endsWith(QLatin1String("?url")))
            url += QStringLiteral("=https://example.com");
        else if (word.contains(u'?') && !word.endsWith(QLatin1String("?ungrouped")))
            url += QStringLiteral("=x");
        EXPECT_TRUE(StiktoURLCommand::parse(QUrl(url)).has_value()) << url.toStdString();
    }
    for (const AppLanguage language : {AppLanguage::de, AppLanguage::fr, AppLanguage::es, AppLanguage::ja,
                                       AppLanguage::ko, AppLanguage::zh, AppLanguage::zhHant}) {
        NebrikShared::LocalizationManager::shared().apply(language);
        const QString help = CommandLineHelp::usage(QStringLiteral("/opt/docs"));
        EXPECT_EQ(commandsOf(help), inEnglish) << toRaw(language).toStdString();
        EXPECT_TRUE(help.contains(QStringLiteral("/opt/docs"))) << toRaw(language).toStdString();
        EXPECT_TRUE(help.contains(QStringLiteral("-h, --help")) && help.contains(QStringLiteral("-v, --version")))
            << toRaw(language).toStdString();
        EXPECT_FALSE(help.contains(QStringLiteral("Usage:"))) << toRaw(language).toStdString();
    }
    NebrikShared::LocalizationManager::shared().apply(AppLanguage::en);
    EXPECT_TRUE(CommandLineHelp::version().contains(NebrikShared::AppVersion::displayString()));
}

// The installed documentation beside the executable goes first; a build
// run where it was built points at its sources.
TEST(CommandLine, TheDocumentationIsFoundWhereItIs)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString fromSources = CommandLineHelp::documentationFolder(bin);
    EXPECT_TRUE(QFileInfo(fromSources + QStringLiteral("/docs/dbus-and-urls.md")).isFile())
        << fromSources.toStdString();
    const QString installed = prefix.filePath(QStringLiteral("share/doc/stikto"));
    ASSERT_TRUE(TestSupport::writeFile(installed + QStringLiteral("/README.md"), "# Stikto\n"));
    EXPECT_EQ(CommandLineHelp::documentationFolder(bin), installed);
    // Under the home folder it reads as "~/…".
    const QString home = qEnvironmentVariable("HOME");
    const QString help = CommandLineHelp::usage(home + QStringLiteral("/src/stikto"));
    EXPECT_TRUE(help.contains(QStringLiteral(" ~/src/stikto"))) << help.toStdString();
    EXPECT_FALSE(help.contains(home)) << help.toStdString();
}

// The files a start can hand on, and why each other one cannot be pinned,
// in the order given; URLs and a folder are taken as they are.
TEST(CommandLine, FilesThatCannotBePinnedAreLeftOutAndNamed)
{
    English english;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(TestSupport::writeFile(dir.filePath(QStringLiteral("there.png")), "x"));
    // As the arguments give them.
    const auto url = [&](const QString& name) {
        return QUrl::fromLocalFile(dir.filePath(name)).toString(QUrl::FullyEncoded);
    };
    const QStringList uris = {url(QStringLiteral("missing.png")),
                              url(QStringLiteral("there.png")),
                              QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded),
                              QStringLiteral("stikto://pin?text=a"),
                              url(QStringLiteral("pipe")),
                              url(QStringLiteral("missing too.txt"))};
    const LaunchArguments::Checked checked = LaunchArguments::checkFiles(uris, false);
    EXPECT_EQ(checked.taken, (QStringList{uris[1], uris[2], uris[3]}));
    ASSERT_EQ(checked.refused.size(), 3);
    EXPECT_EQ(RequestReasons::text(checked.refused),
              QStringLiteral("\u201c%1\u201d does not exist.\n"
                             "\u201c%2\u201d is a named pipe (FIFO), not a file that Stikto can pin.\n"
                             "\u201c%3\u201d does not exist.")
                  .arg(dir.filePath(QStringLiteral("missing.png")), fifo,
                       dir.filePath(QStringLiteral("missing too.txt"))));
}

}  // namespace
}  // namespace StiktoApp
