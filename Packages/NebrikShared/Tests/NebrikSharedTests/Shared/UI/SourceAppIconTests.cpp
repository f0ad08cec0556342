// The icon of a clip's source application, from its desktop file through the
// icon theme or an icon path, over a private set of XDG folders.
#include "NebrikShared/Shared/UI/SourceAppIcon.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace NebrikShared {
namespace {

class SourceAppIconTest : public ::testing::Test {
protected:
    SourceAppIconTest()
    {
        dirs.set("XDG_DATA_DIRS", (home.path() + QStringLiteral("/none")).toUtf8());
        const QString theme = home.dataHome() + QStringLiteral("/icons/hicolor");
        QDir().mkpath(theme + QStringLiteral("/16x16/apps"));
        TestSupport::writeFile(theme + QStringLiteral("/index.theme"),
                               "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n"
                               "[16x16/apps]\nSize=16\nContext=Applications\nType=Fixed\n");
        writePng(theme + QStringLiteral("/16x16/apps/viewer-icon.png"), Qt::red);
        writePng(theme + QStringLiteral("/16x16/apps/application-x-executable.png"), Qt::blue);
        QIcon::setThemeSearchPaths({home.dataHome() + QStringLiteral("/icons")});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~SourceAppIconTest() override
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

    static void writePng(const QString& path, Qt::GlobalColor color)
    {
        ASSERT_TRUE(TestSupport::writeFile(path, TestSupport::filledPng({16, 16}, color, QImage::Format_ARGB32)));
    }
    void installApp(const QString& id, const QByteArray& iconLine)
    {
        const QString folder = home.dataHome() + QStringLiteral("/applications");
        QDir().mkpath(folder);
        TestSupport::writeFile(folder + u'/' + id + QStringLiteral(".desktop"),
                               "[Desktop Entry]\nType=Application\nName=App\nExec=app\n" + iconLine + "\n");
    }
    // The colour in the middle of the icon drawn at 16 pixels; black for none.
    static QColor colourOf(const std::optional<QIcon>& icon)
    {
        if (!icon)
            return Qt::black;
        return icon->pixmap(16, 16).toImage().pixelColor(8, 8);
    }

    TestSupport::ScopedHome home;
    TestSupport::ScopedEnvironment dirs;
    const QStringList m_searchPaths = QIcon::themeSearchPaths();
    const QString m_themeName = QIcon::themeName();
};

TEST_F(SourceAppIconTest, FindsTheDesktopFilesIcon)
{
    installApp(QStringLiteral("org.example.Viewer"), "Icon=viewer-icon");
    installApp(QStringLiteral("org.example.Suffixed"), "Icon=viewer-icon.png");
    const QString painted = home.path() + QStringLiteral("/painter.png");
    writePng(painted, Qt::green);
    installApp(QStringLiteral("org.example.Painter"), "Icon=" + painted.toUtf8());

    EXPECT_EQ(colourOf(SourceAppIcon::image({QStringLiteral("org.example.Viewer"), std::nullopt},
                                            Platform::ApplicationCatalog::system())),
              QColor(Qt::red));
    EXPECT_EQ(colourOf(SourceAppIcon::image({QStringLiteral("org.example.Suffixed"), std::nullopt},
                                            Platform::ApplicationCatalog::system())),
              QColor(Qt::red));
    EXPECT_EQ(colourOf(SourceAppIcon::image({QStringLiteral("org.example.Painter"), QStringLiteral("Painter")},
                                            Platform::ApplicationCatalog::system())),
              QColor(Qt::green));
}

TEST_F(SourceAppIconTest, IconsThatCannotBeShownFallBackToTheGenericApplicationIcon)
{
    const QString fifo = home.path() + QStringLiteral("/icon.png");
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString text = home.path() + QStringLiteral("/notes.png");
    TestSupport::writeFile(text, "not an image");
    installApp(QStringLiteral("org.example.Fifo"), "Icon=" + fifo.toUtf8());
    installApp(QStringLiteral("org.example.Text"), "Icon=" + text.toUtf8());
    installApp(QStringLiteral("org.example.Missing"), "Icon=no-such-icon");
    installApp(QStringLiteral("org.example.Relative"), "Icon=../icons/viewer-icon");
    installApp(QStringLiteral("org.example.Iconless"), "");
    for (const char* id : {"org.example.Fifo", "org.example.Text", "org.example.Missing", "org.example.Relative",
                           "org.example.Iconless"})
        EXPECT_EQ(colourOf(SourceAppIcon::image({QString::fromUtf8(id), std::nullopt},
                                                Platform::ApplicationCatalog::system())),
                  QColor(Qt::blue))
            << id;
}

TEST_F(SourceAppIconTest, NoIconWithoutAnInstalledApplication)
{
    EXPECT_EQ(SourceAppIcon::image({std::nullopt, QStringLiteral("Viewer")}, Platform::ApplicationCatalog::system()),
              std::nullopt);
    EXPECT_EQ(SourceAppIcon::image({QString(), std::nullopt}, Platform::ApplicationCatalog::system()), std::nullopt);
    EXPECT_EQ(SourceAppIcon::image({QStringLiteral("org.example.NotInstalled"), std::nullopt},
                                   Platform::ApplicationCatalog::system()),
              std::nullopt);
}

}  // namespace
}  // namespace NebrikShared
