// Translating an image sticker, driven from outside: a picture of two Spanish
// sentences (dark on pale) pinned over D-Bus, `t` lays the English over it,
// Shift+T hides and shows it, Ctrl+Z takes it away in one step, and Return
// copies the translated picture. What shows is read back with tesseract from
// screenshots and from the clipboard.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using StickerWindows::StickerWindow;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

const QColor pale(0xF2, 0xE6, 0xC8);

QRect windowGeometry(const QString& window)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", window}).out);
    const auto value = [&](const char* key) {
        const QRegularExpression pattern(QString::fromLatin1(key) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

class StickerTranslateScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        if (!QFile::exists(QStringLiteral("/usr/share/apertium/modes/spa-eng.mode")))
            GTEST_SKIP() << "apertium-eng-spa is not installed";
        StiktoScenarios::RunningStikto::SetUp();
    }
    void key(const QString& name) { run(QStringLiteral("xdotool"), {"key", name}); }
    // The picture drawn by ImageMagick, pinned, clicked for the keys.
    QRect pinSpanish()
    {
        const QString file = m_home.path() + QStringLiteral("/spanish.png");
        const auto drawn =
            run(QStringLiteral("convert"),
                {"-size", "640x180", "xc:#F2E6C8", "-fill", "#1E1E1E", "-font", "DejaVu-Sans", "-pointsize", "34",
                 "-annotate", "+24+62", "El gato negro duerme.", "-annotate", "+24+132", "La casa es grande.", file});
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
        const auto opened =
            run(QStringLiteral("gdbus"),
                {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto", "--method",
                 "org.freedesktop.Application.Open", QStringLiteral("['file://%1']").arg(file), "{}"},
                20000);
        EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
        const QRect frame = windowGeometry(stickerWindows().value(0).window);
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(frame.center().x()), QString::number(frame.center().y()), "click", "1"});
        return frame;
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
        return QString::fromUtf8(run(QStringLiteral("tesseract"), {cropPath, "-"}, 20000).out).simplified();
    }
    static bool isPale(const QColor& c)
    {
        return std::abs(c.red() - pale.red()) <= 6 && std::abs(c.green() - pale.green()) <= 6 &&
               std::abs(c.blue() - pale.blue()) <= 6;
    }
};

}  // namespace

TEST_F(StickerTranslateScenario, TLaysTheEnglishOverThePictureAndShiftTTogglesIt)
{
    const QRect frame = pinSpanish();
    key(QStringLiteral("t"));
    QString text;
    QImage shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            text = readShown(frame, QStringLiteral("sticker-translate-english"), &shown);
            return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        30000))
        << text.toStdString() << "\n"
        << log().toStdString();
    // Beside the lines the picture keeps its pale paper.
    EXPECT_TRUE(isPale(shown.pixelColor(shown.width() - 6, shown.height() / 2)))
        << shown.pixelColor(shown.width() - 6, shown.height() / 2).name().toStdString();
    EXPECT_TRUE(isPale(shown.pixelColor(shown.width() - 6, 6)));

    key(QStringLiteral("shift+t"));
    EXPECT_TRUE(waitUntil(
        [&] {
            text = readShown(frame, QStringLiteral("sticker-translate-hidden"));
            return text.contains(QStringLiteral("gato")) && !text.contains(QStringLiteral("cat"));
        },
        15000))
        << text.toStdString();
    key(QStringLiteral("shift+t"));
    EXPECT_TRUE(waitUntil(
        [&] {
            text = readShown(frame, QStringLiteral("sticker-translate-shown-again"));
            return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        15000))
        << text.toStdString();

    // One undo takes every translation away.
    key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil(
        [&] {
            text = readShown(frame, QStringLiteral("sticker-translate-undone"));
            return text.contains(QStringLiteral("gato")) && text.contains(QStringLiteral("casa")) &&
                   !text.contains(QStringLiteral("cat"));
        },
        15000))
        << text.toStdString();
}

TEST_F(StickerTranslateScenario, ReturnCopiesTheTranslatedPicture)
{
    const QRect frame = pinSpanish();
    key(QStringLiteral("t"));
    QString text;
    ASSERT_TRUE(waitUntil(
        [&] {
            text = readShown(frame, QStringLiteral("sticker-translate-before-copy"));
            return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        30000))
        << text.toStdString() << "\n"
        << log().toStdString();
    key(QStringLiteral("Return"));
    const QString copied = m_home.path() + QStringLiteral("/copied.png");
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto png = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "image/png"});
            if (png.exitCode != 0 || !png.out.startsWith("\x89PNG"))
                return false;
            TestSupport::writeFile(copied, png.out);
            text = QString::fromUtf8(run(QStringLiteral("tesseract"), {copied, "-"}, 20000).out).simplified();
            return text.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        20000))
        << text.toStdString();
}
