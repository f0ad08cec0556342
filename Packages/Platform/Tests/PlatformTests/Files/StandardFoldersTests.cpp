// The platform's per-user folders on the XDG base directories.
#include "Platform/Files/StandardFolders.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace SF = Platform::StandardFolders;

namespace {

using TestSupport::PrintTo;

TEST(StandardFolders, MapsTheBundleFoldersOntoXdgAndCreatesThemPrivate)
{
    TestSupport::ScopedHome home;
    const QString id = QStringLiteral("app.nebrik.stikto");
    const struct {
        QString path;
        QString expected;
    } folders[] = {
        {SF::applicationSupport(id), home.dataHome() + "/app.nebrik.stikto"},
        {SF::caches(id), home.cacheHome() + "/app.nebrik.stikto"},
        {SF::logs(id), home.stateHome() + "/app.nebrik.stikto/Logs"},
        {SF::configuration(id), home.configHome() + "/app.nebrik.stikto"},
        {SF::temporary(id), home.path() + "/runtime/app.nebrik.stikto"},
    };
    for (const auto& folder : folders) {
        EXPECT_EQ(folder.path, folder.expected);
        EXPECT_TRUE(QFileInfo(folder.path).isDir()) << qPrintable(folder.path);
        EXPECT_EQ(TestSupport::fileMode(folder.path), 0700) << qPrintable(folder.path);
    }
    // The Logs parent made on the way is private too.
    EXPECT_EQ(TestSupport::fileMode(home.stateHome() + "/app.nebrik.stikto"), 0700);
}

struct XdgCase {
    const char* name;
    const char* variable;
    QString (*base)();
    const char* fallbackUnderHome;
};

class XdgVariables : public ::testing::TestWithParam<XdgCase> {};

TEST_P(XdgVariables, AbsoluteValuesAreUsedOthersFallBackUnderHome)
{
    const XdgCase& c = GetParam();
    TestSupport::ScopedHome home;
    const QString fallback = home.path() + "/" + c.fallbackUnderHome;
    {
        TestSupport::ScopedEnvironment env;
        env.set(c.variable, (home.path() + "/custom//place/").toUtf8());
        EXPECT_EQ(c.base(), home.path() + "/custom/place");
    }
    {
        TestSupport::ScopedEnvironment env;
        env.set(c.variable, QByteArray("relative/place"));
        EXPECT_EQ(c.base(), fallback) << "a relative value must be ignored";
    }
    {
        TestSupport::ScopedEnvironment env;
        env.set(c.variable, QByteArray(""));
        EXPECT_EQ(c.base(), fallback);
    }
    {
        TestSupport::ScopedEnvironment env;
        env.set(c.variable, std::nullopt);
        EXPECT_EQ(c.base(), fallback);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, XdgVariables,
                         ::testing::Values(XdgCase{"data", "XDG_DATA_HOME", SF::dataHome, ".local/share"},
                                           XdgCase{"config", "XDG_CONFIG_HOME", SF::configHome, ".config"},
                                           XdgCase{"cache", "XDG_CACHE_HOME", SF::cacheHome, ".cache"},
                                           XdgCase{"state", "XDG_STATE_HOME", SF::stateHome, ".local/state"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandardFolders, EnsurePrivateFolderCreatesParentsAndRefusesFiles)
{
    QTemporaryDir root;
    const QString nested = root.path() + "/a/b/c";
    EXPECT_TRUE(SF::ensurePrivateFolder(nested));
    for (const QString& path : QStringList{root.path() + "/a", root.path() + "/a/b", nested})
        EXPECT_EQ(TestSupport::fileMode(path), 0700) << qPrintable(path);

    // An existing folder is accepted as it is (it may be the user's own).
    QDir().mkdir(root.path() + "/shared");
    QFile::setPermissions(root.path() + "/shared",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_TRUE(SF::ensurePrivateFolder(root.path() + "/shared"));
    EXPECT_EQ(TestSupport::fileMode(root.path() + "/shared"), 0750);

    ASSERT_TRUE(TestSupport::writeFile(root.path() + "/file", "x"));
    EXPECT_FALSE(SF::ensurePrivateFolder(root.path() + "/file"));
    EXPECT_FALSE(SF::ensurePrivateFolder(root.path() + "/file/below"));
    EXPECT_FALSE(SF::ensurePrivateFolder(QString()));
}

TEST(StandardFolders, OurFoldersLeftOpenAreMadePrivateAgain)
{
    TestSupport::ScopedHome home;
    const QString id = QStringLiteral("app.nebrik.stikto");
    const QString folders[] = {home.dataHome() + "/" + id, home.cacheHome() + "/" + id, home.stateHome() + "/" + id,
                               home.stateHome() + "/" + id + "/Logs", home.configHome() + "/" + id};
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0777);
    }
    EXPECT_EQ(SF::applicationSupport(id), folders[0]);
    EXPECT_EQ(SF::caches(id), folders[1]);
    EXPECT_EQ(SF::logs(id), folders[3]);
    EXPECT_EQ(SF::configuration(id), folders[4]);
    for (const QString& folder : folders)
        EXPECT_EQ(TestSupport::fileMode(folder), 0700) << qPrintable(folder);
    // The base folders are the user's, not ours: left as they are.
    ::chmod(QFile::encodeName(home.stateHome()).constData(), 0755);
    SF::logs(id);
    EXPECT_EQ(TestSupport::fileMode(home.stateHome()), 0755);
}

TEST(StandardFolders, AFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    TestSupport::ScopedHome home;
    const QString id = QStringLiteral("app.nebrik.stikto");
    const QString theirs = home.configHome() + "/" + id;
    ASSERT_TRUE(QDir().mkpath(theirs));
    ::chmod(QFile::encodeName(theirs).constData(), 0777);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    EXPECT_EQ(SF::configuration(id), QString());
    EXPECT_EQ(TestSupport::fileMode(theirs), 0777) << "not ours to change";
    // Logs below a base of ours in a bundle folder of theirs: refused as well.
    const QString theirState = home.stateHome() + "/" + id;
    ASSERT_TRUE(QDir().mkpath(theirState));
    ASSERT_EQ(::chown(QFile::encodeName(theirState).constData(), 65534, 65534), 0);
    EXPECT_EQ(SF::logs(id), QString());
    EXPECT_FALSE(QFileInfo::exists(theirState + "/Logs"));
}

TEST(StandardFolders, WithoutAUsableHomeNothingFallsBackToTheRoot)
{
    TestSupport::ScopedHome home;
    const QString id = QStringLiteral("app.nebrik.stikto");
    for (const std::optional<QByteArray>& value :
         {std::optional<QByteArray>(), std::optional<QByteArray>(""), std::optional<QByteArray>("/"),
          std::optional<QByteArray>("relative/home")}) {
        SCOPED_TRACE(value ? value->toStdString() : "unset");
        TestSupport::ScopedEnvironment env;
        env.set("HOME", value)
            .set("XDG_DATA_HOME", std::nullopt)
            .set("XDG_CONFIG_HOME", std::nullopt)
            .set("XDG_CACHE_HOME", std::nullopt)
            .set("XDG_STATE_HOME", std::nullopt);
        EXPECT_EQ(SF::home(), QString());
        for (const QString& folder : {SF::dataHome(), SF::configHome(), SF::cacheHome(), SF::stateHome(),
                                      SF::applicationSupport(id), SF::caches(id), SF::logs(id), SF::configuration(id)})
            EXPECT_EQ(folder, QString());
        // A base named outright needs no home.
        env.set("XDG_STATE_HOME", home.stateHome().toUtf8());
        EXPECT_EQ(SF::logs(id), home.stateHome() + "/" + id + "/Logs");
    }
}

TEST(StandardFolders, TemporaryWithoutRuntimeFolderIsOursInTheSharedTemp)
{
    QTemporaryDir tmp;
    TestSupport::ScopedEnvironment env;
    env.set("TMPDIR", tmp.path().toUtf8()).set("XDG_RUNTIME_DIR", std::nullopt);
    const QString expected = tmp.path() + "/app.nebrik.test-" + QString::number(getuid());

    // A folder of ours left too open is tightened.
    ASSERT_TRUE(QDir().mkdir(expected));
    ::chmod(QFile::encodeName(expected).constData(), 0777);
    EXPECT_EQ(SF::temporary("app.nebrik.test"), expected);
    EXPECT_EQ(TestSupport::fileMode(expected), 0700);

    // A symbolic link planted under the expected name is not followed.
    const QString planted = tmp.path() + "/planted";
    QDir().mkdir(planted);
    const QString linked = tmp.path() + "/app.nebrik.other-" + QString::number(getuid());
    ASSERT_TRUE(QFile::link(planted, linked));
    const QString chosen = SF::temporary("app.nebrik.other");
    EXPECT_NE(chosen, linked);
    EXPECT_TRUE(chosen.startsWith(linked + "-")) << qPrintable(chosen);
    EXPECT_EQ(TestSupport::fileMode(chosen), 0700);
    EXPECT_FALSE(QFileInfo(chosen).isSymLink());
}

}  // namespace
