// Translating an image sticker, driven from outside: a picture of two Spanish
// sentences (dark on pale) pinned over D-Bus, `t` lays the English over it,
// Shift+T hides and shows it, the row's copy button copies the English text,
// Ctrl+Z takes it away in one step, and Return copies the translated picture.
// A single word shows its dictionary line, a number under a mosaic stays
// hidden, a missing language pair asks for its package, and an animated
// picture or a machine without apertium offers no translation. What shows is
// read back with tesseract from screenshots and from the clipboard. English
// text with English as the target says which menu picks another language,
// and plates over a white page are white.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerEditingScenario.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using StickerEditing::otherMappedWindows;
using StickerEditing::windowGeometry;
using StickerWindows::StickerWindow;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

const QColor pale(0xF2, 0xE6, 0xC8);

// How long a step may take to show: a translation runs tesseract and apertium
// in the program, and each look reads the screen with tesseract again, all on
// a machine whose two cores may both be busy.
constexpr int waitMs = 120000;

class StickerTranslateScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QStringLiteral("/usr/share/apertium/modes/spa-eng.mode")))
            GTEST_SKIP() << "apertium-eng-spa is not installed";
        prepare();
        StiktoScenarios::RunningStikto::SetUp();
    }
    // Before the program starts: its settings and environment.
    virtual void prepare() {}
    void translateInto(const QString& code)
    {
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           QJsonDocument(QJsonObject{{"translation.targetLanguage", code}}).toJson()));
    }
    void key(const QString& name) { run(QStringLiteral("xdotool"), {"key", name}); }
    void click(QPoint at, const char* button = "1")
    {
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::fromLatin1(button)});
    }
    void drag(QPoint from, QPoint to)
    {
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
             QString::number(from.x() + 20), QString::number(from.y() + 20), "mousemove", QString::number(to.x()),
             QString::number(to.y()), "mouseup", "1"});
    }
    // Draws the lines (at 34 pt, 70 px apart) in the ink on the page colour,
    // dark on pale unless told.
    QString draw(const QString& name, const QStringList& lines, QSize size = QSize(640, 180),
                 const QString& page = QStringLiteral("#F2E6C8"), const QString& ink = QStringLiteral("#1E1E1E"))
    {
        const QString file = m_home.path() + QLatin1Char('/') + name;
        QStringList arguments{"-size",
                              QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                              QStringLiteral("xc:") + page,
                              "-fill",
                              ink,
                              "-font",
                              "DejaVu-Sans",
                              "-pointsize",
                              "34"};
        for (qsizetype i = 0; i < lines.size(); ++i)
            arguments << "-annotate" << QStringLiteral("+24+%1").arg(62 + 70 * i) << lines[i];
        const auto drawn = run(QStringLiteral("convert"), arguments << file, TestSupport::helperTimeoutMs);
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
        return file;
    }
    // Pins the file over D-Bus and clicks the sticker for the keys; its frame.
    QRect pin(const QString& file)
    {
        const auto opened =
            run(QStringLiteral("gdbus"),
                {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto", "--method",
                 "org.freedesktop.Application.Open", QStringLiteral("['file://%1']").arg(file), "{}"},
                TestSupport::helperTimeoutMs);
        EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, waitMs)) << log().toStdString();
        m_sticker = stickerWindows().value(0).window;
        const QRect frame = windowGeometry(m_sticker);
        click(frame.center());
        return frame;
    }
    QRect pinSpanish()
    {
        return pin(draw(QStringLiteral("spanish.png"), {"El gato negro duerme.", "La casa es grande."}));
    }
    // `sparse`: text in a few scattered words, which the page layout misses.
    static QString tesseract(const QString& path, bool sparse = false)
    {
        const QStringList arguments = sparse ? QStringList{"--psm", "11"} : QStringList{};
        return QString::fromUtf8(TestSupport::readPicture(path, arguments).out).simplified();
    }
    // The sticker as it shows now, and what tesseract reads in it.
    QString readShown(const QRect& frame, const QString& name, QImage* shown = nullptr)
    {
        const QString path = TestSupport::takeScreenshot(name);
        const QImage crop = QImage(path).copy(frame);
        const QString cropPath = m_home.path() + QStringLiteral("/%1-crop.png").arg(name);
        crop.save(cropPath);
        if (shown)
            *shown = crop;
        return tesseract(cropPath);
    }
    // Presses a key on the sticker, then waits until what tesseract reads in it
    // passes `reads`. The last reading goes to `text` (and the sticker's picture
    // to `shown`); a failure names it and the program's log.
    testing::AssertionResult pressUntilStickerReads(const QString& keyName, const QRect& frame, const QString& name,
                                                    const std::function<bool(const QString&)>& reads, int timeoutMs,
                                                    QString* text = nullptr, QImage* shown = nullptr)
    {
        key(keyName);
        QString read;
        const bool passed = waitUntil(
            [&] {
                read = readShown(frame, name, shown);
                return reads(read);
            },
            timeoutMs);
        if (text)
            *text = read;
        if (passed)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "read \"" << read.toStdString() << "\"\n" << log().toStdString();
    }
    static bool readsEnglish(const QString& text)
    {
        return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
    }
    // What tesseract reads in an area of a screenshot, enlarged for small type.
    QString readArea(const QImage& screen, const QRect& area, const QString& name, bool sparse = false)
    {
        const QImage crop = screen.copy(area);
        const QString cropPath = TestSupport::screenshotDir() + QStringLiteral("/%1-area.png").arg(name);
        crop.scaled(crop.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(cropPath);
        return tesseract(cropPath, sparse);
    }
    static bool isPale(const QColor& c)
    {
        return std::abs(c.red() - pale.red()) <= 6 && std::abs(c.green() - pale.green()) <= 6 &&
               std::abs(c.blue() - pale.blue()) <= 6;
    }
    // The editor's crop frame: the sticker's frame grown by 16.
    bool editorShows(const QRect& frame) const
    {
        for (const QString& window : otherMappedWindows({m_sticker}))
            if (windowGeometry(window) == frame.adjusted(-16, -16, 16, 16))
                return true;
        return false;
    }
    // The editor's tool bar once it holds its second (translate) row: the
    // mapped window 8 above or below the sticker (centred on it unless that
    // would take it off the screen).
    std::optional<QRect> translateToolbar(const QRect& frame) const
    {
        for (const QString& window : otherMappedWindows({m_sticker})) {
            const QRect g = windowGeometry(window);
            const bool beside = g.top() == frame.bottom() + 1 + 8 || g.bottom() + 1 + 8 == frame.top();
            if (beside && g.left() <= frame.right() && g.right() >= frame.left() && g.height() > 60)
                return g;
        }
        return std::nullopt;
    }
    // The middle line of the translate row: the bar's lower row under the
    // sticker, its upper one over it (rows of 34 inside 3 of padding).
    static int rowMiddle(const QRect& toolbar, const QRect& frame)
    {
        return toolbar.top() > frame.bottom() ? toolbar.bottom() - 3 - 17 + 1 : toolbar.top() + 3 + 17;
    }
    static bool ink(const QColor& c, const QColor& background)
    {
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue()) >
               90;
    }
    // The right end of the translate row, in screen coordinates. The row is
    // centred on the bar and starts with its status text, so its left end is
    // the first ink on the row's line.
    static int rowRight(const QImage& screen, const QRect& toolbar, const QRect& frame)
    {
        const int middle = rowMiddle(toolbar, frame);
        const QColor background = screen.pixelColor(toolbar.left() + 8, middle);
        int left = toolbar.center().x();
        for (int y = middle - 8; y <= middle + 8; ++y)
            for (int x = toolbar.left() + 8; x < left; ++x)
                if (ink(screen.pixelColor(x, y), background)) {
                    left = x;
                    break;
                }
        return toolbar.left() + toolbar.right() - left;
    }
    // The centre of the row's button `fromRight` places from its right end
    // (buttons of 34, 8 apart).
    static QPoint rowButton(const QImage& screen, const QRect& toolbar, const QRect& frame, int fromRight)
    {
        return {rowRight(screen, toolbar, frame) - 17 - 42 * fromRight, rowMiddle(toolbar, frame)};
    }
    static QImage screen(const QString& name) { return QImage(TestSupport::takeScreenshot(name)); }
    // T on the sticker opens no editor, and its context menu, read once it has
    // faded in, offers no Translate.
    void expectNoTranslationOffered(const QRect& frame, const QString& name)
    {
        key(QStringLiteral("t"));
        // The menu comes after the key, so by then an editor would show.
        click(frame.center(), "3");
        std::optional<QRect> menu;
        ASSERT_TRUE(waitUntil([&] { return (menu = openMenu()).has_value(); }, waitMs)) << log().toStdString();
        EXPECT_FALSE(editorShows(frame));
        QString read;
        EXPECT_TRUE(waitUntil(
            [&] {
                read = readArea(screen(QStringLiteral("sticker-translate-") + name), *menu, name);
                return read.contains(QStringLiteral("Zoom In"));
            },
            waitMs))
            << read.toStdString();
        EXPECT_FALSE(read.contains(QStringLiteral("Translate"))) << read.toStdString();
        key(QStringLiteral("Escape"));
    }
    // The program's menu once one is open: the override-redirect window.
    std::optional<QRect> openMenu() const
    {
        for (const QString& window : otherMappedWindows({m_sticker}))
            if (run(QStringLiteral("xwininfo"), {"-id", window}).out.contains("Override Redirect State: yes") &&
                windowGeometry(window).height() > 60)
                return windowGeometry(window);
        return std::nullopt;
    }

    QString m_sticker;
};

// English text with an English interface and English as the target.
class StickerTranslateEnglishScenario : public StickerTranslateScenario {
    void prepare() override
    {
        ASSERT_TRUE(TestSupport::writeFile(
            m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
            QJsonDocument(QJsonObject{{"translation.targetLanguage", "en"}, {"appLanguage", "en"}}).toJson()));
    }
};

// Translating into Spanish, or into French, whose pair is not installed.
class StickerTranslateIntoSpanishScenario : public StickerTranslateScenario {
    void prepare() override { translateInto(QStringLiteral("es")); }
};
class StickerTranslateIntoFrenchScenario : public StickerTranslateScenario {
protected:
    void SetUp() override
    {
        if (QFile::exists(QStringLiteral("/usr/share/apertium/modes/es-fr.mode")))
            GTEST_SKIP() << "apertium-fr-es is installed";
        StickerTranslateScenario::SetUp();
    }
    void prepare() override { translateInto(QStringLiteral("fr")); }
};

// The program started with a PATH in which every program but apertium is.
class StickerTranslateWithoutApertiumScenario : public StickerTranslateScenario {
protected:
    void prepare() override
    {
        const QString bin = m_home.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        QStringList path;
        for (const QString& folder : QProcessEnvironment::systemEnvironment().value("PATH").split(u':')) {
            if (folder.isEmpty())
                continue;
            for (const QFileInfo& program : QDir(folder).entryInfoList(QDir::Files | QDir::System)) {
                if (!program.fileName().startsWith(QStringLiteral("apertium")))
                    QFile::link(program.absoluteFilePath(), bin + QLatin1Char('/') + program.fileName());
            }
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), bin);
        m_stikto.setProcessEnvironment(environment);
    }
};

// A long translation history, read in full when the first translation is
// recorded: the line waits on that read, which takes a while.
class StickerTranslateWithALongHistoryScenario : public StickerTranslateScenario {
protected:
    QString history() const
    {
        return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/translation-history.jsonl");
    }
    void prepare() override
    {
        const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
        const QString text = QStringLiteral("Una frase larga de antes. ").repeated(85);
        QByteArray data;
        for (int n = 0; n < kEarlier; ++n)
            data += QJsonDocument(QJsonObject{{"id", QStringLiteral("EARLIER-%1").arg(n)},
                                              {"source", text},
                                              {"translation", text},
                                              {"sourceLanguage", "es"},
                                              {"targetLanguage", "en"},
                                              {"engine", "Apertium"},
                                              {"createdAt", now},
                                              {"isWord", false}})
                        .toJson(QJsonDocument::Compact) +
                    '\n';
        ASSERT_TRUE(TestSupport::writeFile(history(), data));
    }
    static constexpr int kEarlier = 2100;
};

}  // namespace

TEST_F(StickerTranslateScenario, TLaysTheEnglishOverThePictureAndShiftTTogglesIt)
{
    const QRect frame = pinSpanish();
    QString text;
    QImage shown;
    ASSERT_TRUE(pressUntilStickerReads(QStringLiteral("t"), frame, QStringLiteral("sticker-translate-english"),
                                       readsEnglish, 30000, &text, &shown));
    // Beside the lines the picture keeps its pale paper.
    EXPECT_TRUE(isPale(shown.pixelColor(shown.width() - 6, shown.height() / 2)))
        << shown.pixelColor(shown.width() - 6, shown.height() / 2).name().toStdString();
    EXPECT_TRUE(isPale(shown.pixelColor(shown.width() - 6, 6)));

    EXPECT_TRUE(pressUntilStickerReads(
        QStringLiteral("shift+t"), frame, QStringLiteral("sticker-translate-hidden"),
        [](const QString& read) {
            return read.contains(QStringLiteral("gato")) && !read.contains(QStringLiteral("cat"));
        },
        waitMs));
    EXPECT_TRUE(pressUntilStickerReads(QStringLiteral("shift+t"), frame,
                                       QStringLiteral("sticker-translate-shown-again"), readsEnglish, waitMs));

    // The row's copy button puts the English text on the clipboard.
    clearClipboard();
    std::optional<QRect> toolbar;
    ASSERT_TRUE(waitUntil([&] { return (toolbar = translateToolbar(frame)).has_value(); }, waitMs));
    const QPoint copy = rowButton(screen(QStringLiteral("sticker-translate-row")), *toolbar, frame, 2);
    click(copy);
    QString copied;
    EXPECT_TRUE(waitUntil(
        [&] {
            copied = QString::fromUtf8(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}).out);
            return copied.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        waitMs))
        << copied.toStdString() << " (clicked at " << copy.x() << "," << copy.y() << ")";
    EXPECT_TRUE(copied.contains(QStringLiteral("house"), Qt::CaseInsensitive)) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("gato"))) << copied.toStdString();
    TestSupport::takeScreenshot(QStringLiteral("sticker-translate-copied"));

    // One undo takes every translation away.
    key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil(
        [&] {
            text = readShown(frame, QStringLiteral("sticker-translate-undone"));
            return text.contains(QStringLiteral("gato")) && text.contains(QStringLiteral("casa")) &&
                   !text.contains(QStringLiteral("cat"));
        },
        waitMs))
        << text.toStdString();
}

TEST_F(StickerTranslateScenario, ReturnCopiesTheTranslatedPicture)
{
    const QRect frame = pinSpanish();
    QString text;
    ASSERT_TRUE(pressUntilStickerReads(QStringLiteral("t"), frame, QStringLiteral("sticker-translate-before-copy"),
                                       readsEnglish, 30000, &text));
    key(QStringLiteral("Return"));
    const QString copied = m_home.path() + QStringLiteral("/copied.png");
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto png = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "image/png"});
            if (png.exitCode != 0 || !png.out.startsWith("\x89PNG"))
                return false;
            TestSupport::writeFile(copied, png.out);
            text = QString::fromUtf8(TestSupport::readPicture(copied).out).simplified();
            return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        waitMs))
        << text.toStdString();
}

TEST_F(StickerTranslateIntoSpanishScenario, ASingleWordShowsItsDictionaryLine)
{
    const QRect frame = pin(draw(QStringLiteral("word.png"), {"house"}, QSize(300, 110)));
    key(QStringLiteral("t"));
    QString text;
    ASSERT_TRUE(waitUntil(
        [&] {
            text = readArea(screen(QStringLiteral("sticker-translate-word")), frame.adjusted(6, 6, -6, -6),
                            QStringLiteral("word"), true);
            return text.contains(QStringLiteral("casa"), Qt::CaseInsensitive);
        },
        waitMs))
        << text.toStdString() << "\n"
        << log().toStdString();
    // The row shows the word's dictionary line in place of the status.
    std::optional<QRect> toolbar;
    ASSERT_TRUE(waitUntil([&] { return (toolbar = translateToolbar(frame)).has_value(); }, waitMs));
    QString row;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shot = screen(QStringLiteral("sticker-translate-word-dictionary"));
            const int middle = rowMiddle(*toolbar, frame);
            row = readArea(shot, QRect(toolbar->left(), middle - 17, toolbar->width(), 34), QStringLiteral("word-row"));
            return row.contains(QStringLiteral("dwelling"), Qt::CaseInsensitive);
        },
        waitMs))
        << row.toStdString();
    EXPECT_FALSE(row.contains(QStringLiteral("translated"))) << row.toStdString();

    // The history line of the run marks it as a word.
    const QString history = m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/translation-history.jsonl");
    QJsonObject line;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<QByteArray> lines = TestSupport::readFile(history).trimmed().split('\n');
            line = QJsonDocument::fromJson(lines.last()).object();
            return !line.isEmpty();
        },
        waitMs))
        << TestSupport::readFile(history).toStdString();
    EXPECT_TRUE(line.value("isWord").toBool()) << QJsonDocument(line).toJson().toStdString();
    EXPECT_EQ(line.value("source").toString().trimmed().toLower(), QStringLiteral("house"));
}

TEST_F(StickerTranslateScenario, ANumberUnderAMosaicStaysHidden)
{
    const QRect frame = pin(draw(QStringLiteral("number.png"),
                                 {"El gato negro duerme.", "La casa es grande.", "58213947"}, QSize(640, 250)));
    const auto showsNumber = [](const QString& read) {
        for (const char* part : {"5821", "8213", "2139", "1394", "3947"})
            if (read.contains(QLatin1String(part)))
                return true;
        return false;
    };
    QString text = readShown(frame, QStringLiteral("sticker-translate-number"));
    ASSERT_TRUE(showsNumber(text)) << "tesseract does not read the number: " << text.toStdString();

    // The editor, a mosaic over the number, then translate.
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return editorShows(frame); }, waitMs)) << log().toStdString();
    key(QStringLiteral("m"));
    drag(frame.topLeft() + QPoint(14, 162), frame.topLeft() + QPoint(250, 218));
    EXPECT_TRUE(
        waitUntil([&] { return !showsNumber(text = readShown(frame, QStringLiteral("sticker-translate-mosaic"))); },
                  waitMs))
        << text.toStdString();
    ASSERT_TRUE(pressUntilStickerReads(QStringLiteral("shift+t"), frame,
                                       QStringLiteral("sticker-translate-mosaic-translated"), readsEnglish, 30000,
                                       &text));
    EXPECT_FALSE(showsNumber(text)) << text.toStdString();

    key(QStringLiteral("Return"));
    const QString copied = m_home.path() + QStringLiteral("/copied.png");
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto png = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "image/png"});
            if (png.exitCode != 0 || !png.out.startsWith("\x89PNG"))
                return false;
            TestSupport::writeFile(copied, png.out);
            text = tesseract(copied);
            return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        waitMs))
        << text.toStdString();
    EXPECT_FALSE(showsNumber(text)) << text.toStdString();
}

TEST_F(StickerTranslateIntoFrenchScenario, AMissingPairShowsInRedAndItsWindowNamesThePackage)
{
    const QRect frame = pinSpanish();
    key(QStringLiteral("t"));
    std::optional<QRect> toolbar;
    ASSERT_TRUE(waitUntil([&] { return (toolbar = translateToolbar(frame)).has_value(); }, waitMs))
        << log().toStdString();
    // The status reads in red.
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 120 && c.blue() < 110; };
    QImage shot;
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = screen(QStringLiteral("sticker-translate-pair-missing"));
            const int middle = rowMiddle(*toolbar, frame);
            int reds = 0;
            for (int y = middle - 8; y <= middle + 8; ++y)
                for (int x = toolbar->left(); x <= toolbar->right(); ++x)
                    reds += red(shot.pixelColor(x, y)) ? 1 : 0;
            return reds > 20;
        },
        waitMs))
        << log().toStdString();

    // The last button of the row opens the window that names the package.
    click(rowButton(shot, *toolbar, frame, 0));
    QString window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window =
                QString::fromUtf8(
                    run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "Language Pair Needed"}).out)
                    .trimmed()
                    .section(u'\n', 0, 0);
            return !window.isEmpty();
        },
        waitMs))
        << log().toStdString();
    const QRect area = windowGeometry(QStringLiteral("0x%1").arg(window.toULongLong(), 0, 16));
    QString read;
    EXPECT_TRUE(waitUntil(
        [&] {
            read =
                readArea(screen(QStringLiteral("sticker-translate-pair-window")), area, QStringLiteral("pair-window"));
            return read.remove(u' ').contains(QStringLiteral("apertium-fr-es"));
        },
        waitMs))
        << read.toStdString();
}

TEST_F(StickerTranslateScenario, AnAnimatedPictureOffersNoTranslation)
{
    const QString file = m_home.path() + QStringLiteral("/animated.gif");
    const auto drawn = run(QStringLiteral("convert"),
                           {"-delay", "50", "-size", "320x160", "xc:#F2E6C8", "xc:#C8D8F2", "-loop", "0", file},
                           TestSupport::helperTimeoutMs);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
    expectNoTranslationOffered(pin(file), QStringLiteral("animated-menu"));
}

TEST_F(StickerTranslateWithoutApertiumScenario, TDoesNothingAndTheMenuHasNoTranslate)
{
    expectNoTranslationOffered(pinSpanish(), QStringLiteral("no-apertium-menu"));
}

TEST_F(StickerTranslateEnglishScenario, TheFirstTOnEnglishTextNamesTheMenuThatPicksTheTarget)
{
    const QRect frame = pin(draw(QStringLiteral("english.png"), {"The black cat sleeps.", "The house is big."}));
    key(QStringLiteral("t"));
    std::optional<QRect> toolbar;
    ASSERT_TRUE(waitUntil([&] { return (toolbar = translateToolbar(frame)).has_value(); }, waitMs))
        << log().toStdString();
    // The status names the globe menu and a language to pick in it, whole:
    // on two lines, nothing cut.
    QString row;
    QImage shot;
    const int middle = rowMiddle(*toolbar, frame);
    ASSERT_TRUE(waitUntil(
        [&] {
            shot = screen(QStringLiteral("sticker-translate-english-status"));
            row =
                StickerEditing::readInk(shot, QRect(toolbar->left() + 8, middle - 17, toolbar->width() * 2 / 3, 34),
                                        shot.pixelColor(toolbar->left() + 8, middle), QStringLiteral("english-status"));
            return row.contains(QStringLiteral("Translate into")) && row.contains(QStringLiteral("Spanish")) &&
                   row.contains(QStringLiteral("globe menu"));
        },
        waitMs))
        << row.toStdString() << "\n"
        << log().toStdString();
    EXPECT_FALSE(row.contains(QChar(0x2026))) << row.toStdString();

    // Hovering the status shows the whole text in the bar's tooltip, though
    // the bar's window never had the focus.
    const int left = toolbar->left() + toolbar->right() - rowRight(shot, *toolbar, frame);
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(left + 30), QString::number(middle)});
    QString bubble;
    EXPECT_TRUE(waitUntil(
        [&] {
            bubble = QString::fromUtf8(
                         run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "Translate into"}).out)
                         .trimmed();
            return !bubble.isEmpty();
        },
        waitMs))
        << "no tooltip over the status";
    TestSupport::takeScreenshot(QStringLiteral("sticker-translate-english-first-t"));
}

TEST_F(StickerTranslateScenario, PlatesOnAWhitePageAreWhite)
{
    const QRect frame = pin(draw(QStringLiteral("white-page.png"),
                                 {"El gato negro duerme en la casa.", "La casa es muy grande y blanca."},
                                 QSize(640, 180), QStringLiteral("#FFFFFF"), QStringLiteral("#000000")));
    key(QStringLiteral("t"));
    QString text;
    QImage shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            text = readShown(frame, QStringLiteral("sticker-translate-white-page"), &shown);
            return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        waitMs))
        << text.toStdString() << "\n"
        << log().toStdString();
    // A plate is one colour over the whole of a line's box: no light grey
    // covers more than a sliver of the picture; the page stays white.
    QHash<QRgb, int> greys;
    int white = 0;
    const QImage rgb = shown.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            if (c.red() >= 240 && c.green() >= 240 && c.blue() >= 240)
                ++white;
            else if (c.lightness() > 100)
                ++greys[c.rgb()];
        }
    int largest = 0;
    QRgb grey = 0;
    for (auto it = greys.cbegin(); it != greys.cend(); ++it)
        if (it.value() > largest) {
            largest = it.value();
            grey = it.key();
        }
    const int area = rgb.width() * rgb.height();
    EXPECT_LT(largest, area / 50) << QColor(grey).name().toStdString() << " covers " << largest << " of " << area;
    EXPECT_GT(white, area * 3 / 4);
}

TEST_F(StickerTranslateWithALongHistoryScenario, ATranslationRecordedJustBeforeAQuitIsWrittenFirst)
{
    pinSpanish();
    const QString translationLog = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/translation.log");
    key(QStringLiteral("t"));
    // The engine answered: the translation is being recorded. Quit at once,
    // as a logout does.
    ASSERT_TRUE(waitUntil([&] { return TestSupport::readFile(translationLog).contains("engine.done"); }, waitMs))
        << TestSupport::readFile(translationLog).toStdString() << log().toStdString();
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs));
    EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);

    const QList<QByteArray> lines = TestSupport::readFile(history()).trimmed().split('\n');
    ASSERT_EQ(lines.size(), kEarlier + 1) << "the line was written before the program ended";
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    EXPECT_TRUE(last.value("translation").toString().contains(QStringLiteral("black cat"), Qt::CaseInsensitive))
        << lines.last().toStdString();
}
