// Recognised text while an image sticker is edited, driven from outside: a
// picture of rendered text with a QR code pinned over D-Bus, Return and E lay
// the words and the code over it, a drag selects words for Ctrl+C, and the
// recognition row's copy-all puts every word and the code's payload (once) on
// the clipboard.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/RecognitionFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace {

using StickerWindows::StickerWindow;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;
namespace Fixtures = TestSupport::RecognitionFixtures;

const QByteArray qrPayload("https://stikto.example/pay/4711");

QRect windowGeometry(const QString& window)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", window}).out);
    const auto value = [&](const char* key) {
        const QRegularExpression pattern(QString::fromLatin1(key) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// The program's mapped windows that are not the sticker.
QStringList otherMappedWindows(const QString& sticker)
{
    const QString tree = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out);
    static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"stikto\" \"Stikto\"\\)"),
                                         QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QString window = it.next().captured(1);
        if (window != sticker && run(QStringLiteral("xwininfo"), {"-id", window}).out.contains("Map State: IsViewable"))
            found.append(window);
    }
    return found;
}

QImage screen()
{
    QImage image;
    const auto grabbed = run(QStringLiteral("import"), {"-window", "root", "png:-"}, 20000);
    if (grabbed.exitCode == 0)
        image.loadFromData(grabbed.out, "PNG");
    return image;
}

// Pixels of a colour that neither the black text, the white page nor the grey
// of antialiasing has: the overlay's accent.
int accentPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y).hsvSaturation() > 80)
                ++count;
    return count;
}

QString clipboardText()
{
    const auto out = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
    return out.exitCode == 0 ? QString::fromUtf8(out.out) : QString();
}

class StickerRecognitionScenario : public StiktoScenarios::RunningStikto {
protected:
    void click(QPoint at)
    {
        run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    void key(const QString& name) { run(QStringLiteral("xdotool"), {"key", name}); }
    void drag(QPoint from, QPoint to)
    {
        run(QStringLiteral("xdotool"), {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                                        "1", "mousemove", QString::number(from.x() + 10), QString::number(from.y()),
                                        "mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
    }
    // The picture: two lines of text and a QR code beside them.
    QString makePicture()
    {
        const QString page = m_home.path() + QStringLiteral("/page.png");
        const QString code = m_home.path() + QStringLiteral("/code.png");
        const QString out = m_home.path() + QStringLiteral("/invoice.png");
        EXPECT_TRUE(Fixtures::renderText(page, {600, 300},
                                         {{QStringLiteral("Invoice 4711"), {24, 90}},
                                          {QStringLiteral("Pinned notes stay"), {24, 190}}},
                                         30));
        EXPECT_TRUE(Fixtures::renderQRCode(code, qrPayload, false, 5));
        EXPECT_TRUE(Fixtures::composite(page, code, {410, 60}, out));
        return out;
    }
};

// The copy-all button is the last item of the recognition row, the lower row
// of the toolbar under the sticker: the centre of the rightmost glyph there.
std::optional<QPoint> copyAllButton(const QImage& image, const QRect& toolbar)
{
    const int bandTop = toolbar.bottom() - 40;
    const int bandBottom = toolbar.bottom() - 4;
    const QColor fill = image.pixelColor(toolbar.right() - 12, toolbar.bottom() - 20);
    const auto differs = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) >
               90;
    };
    for (int x = toolbar.right() - 12; x > toolbar.left() + 12; --x) {
        int top = -1, bottom = -1;
        for (int y = bandTop; y <= bandBottom; ++y)
            if (differs(x, y)) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        if (top >= 0)
            return QPoint(x - 6, (top + bottom) / 2);
    }
    return std::nullopt;
}

}  // namespace

TEST_F(StickerRecognitionScenario, RecognitionModeLaysTheTextOverThePictureAndCopiesAllOfIt)
{
    const QString file = makePicture();
    const auto opened =
        run(QStringLiteral("gdbus"),
            {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto", "--method",
             "org.freedesktop.Application.Open", QStringLiteral("['file://%1']").arg(file), "{}"},
            20000);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    const StickerWindow sticker = stickerWindows().first();
    const QRect frame = windowGeometry(sticker.window);
    ASSERT_EQ(frame.size(), QSize(600, 300));
    click(frame.center());
    key(QStringLiteral("Return"));
    QString toolbarWindow;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString& window : otherMappedWindows(sticker.window))
                if (windowGeometry(window).top() == frame.bottom() + 1 + 8)
                    toolbarWindow = window;
            return !toolbarWindow.isEmpty();
        },
        20000))
        << log().toStdString();
    // The first tool's style controls make a second row already.
    const int twoRows = windowGeometry(toolbarWindow).height();

    // E: the toolbar gains the recognition row; the code is outlined in the
    // accent once the picture is read.
    key(QStringLiteral("e"));
    const QRect codeArea(frame.topLeft() + QPoint(400, 50), QSize(185, 185));
    ASSERT_TRUE(waitUntil([&] { return accentPixels(screen(), codeArea) > 100; }, 60000))
        << TestSupport::takeScreenshot(QStringLiteral("sticker-recognition-failed")).toStdString() << "\n"
        << log().toStdString();
    // The recognition row took the toolbar's lower row.
    const QRect toolbar = windowGeometry(toolbarWindow);
    EXPECT_EQ(toolbar.height(), twoRows);
    // The words are outlined for 0.8 s once read, and then no longer.
    EXPECT_TRUE(
        waitUntil([&] { return accentPixels(screen(), QRect(frame.topLeft() + QPoint(20, 40), QSize(360, 60))) == 0; },
                  10000))
        << "the words' outline is gone after 0.8 s";

    // A drag across the first line selects its words; Ctrl+C copies them.
    drag(frame.topLeft() + QPoint(30, 78), frame.topLeft() + QPoint(300, 80));
    EXPECT_TRUE(
        waitUntil([&] { return accentPixels(screen(), QRect(frame.topLeft() + QPoint(20, 50), QSize(360, 60))) > 200; },
                  10000));
    std::cout << "screenshot: " << TestSupport::takeScreenshot(QStringLiteral("sticker-recognition")).toStdString()
              << std::endl;
    key(QStringLiteral("ctrl+c"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return Fixtures::lowerWords(clipboardText()) == QStringList({"invoice", "4711"});
        },
        10000))
        << clipboardText().toStdString();

    // Copy-all: every word, then the code's payload once.
    const std::optional<QPoint> button = copyAllButton(screen(), toolbar);
    ASSERT_TRUE(button) << TestSupport::takeScreenshot(QStringLiteral("sticker-recognition-row")).toStdString();
    click(*button);
    QString copied;
    ASSERT_TRUE(waitUntil(
        [&] {
            copied = clipboardText();
            return copied.contains(QString::fromLatin1(qrPayload));
        },
        10000))
        << copied.toStdString() << " "
        << TestSupport::takeScreenshot(QStringLiteral("sticker-recognition-row")).toStdString();
    const QStringList words = Fixtures::lowerWords(copied);
    EXPECT_EQ(words, (QStringList{"invoice", "4711", "pinned", "notes", "stay", QString::fromLatin1(qrPayload)}))
        << copied.toStdString();
    EXPECT_EQ(copied.count(QString::fromLatin1(qrPayload)), 1);

    // E again leaves the mode: the outline goes, the editor stays.
    key(QStringLiteral("e"));
    EXPECT_TRUE(waitUntil([&] { return accentPixels(screen(), codeArea) == 0; }, 10000));
    EXPECT_TRUE(otherMappedWindows(sticker.window).contains(toolbarWindow));
}
