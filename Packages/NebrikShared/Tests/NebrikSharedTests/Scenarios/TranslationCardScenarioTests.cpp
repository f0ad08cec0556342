// Region translation cards as a person meets them: a picture of two Spanish
// sentences shown by the capture fixture, a region dragged over it in the
// harness's translate mode with xdotool, the card read back with xwininfo and
// ImageMagick's grabs, and its copies read with xclip.
#include "RegionSessionScenario.h"

#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

class TranslationCardScenario : public RegionSessionScenario {
protected:
    // The fixture's picture of two Spanish sentences, its window's place.
    QRect showSpanish()
    {
        const QString picture = dir.filePath(QStringLiteral("spanish.png"));
        QImage image(560, 150, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(20, 20, 520, 50), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("El perro come pan."));
        painter.drawText(QRect(20, 80, 520, 50), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("La casa es grande."));
        painter.end();
        EXPECT_TRUE(image.save(picture));
        fixture = std::make_unique<Fixture>(QStringList{QStringLiteral("--geometry"), QStringLiteral("560x150+60+300"),
                                                        QStringLiteral("image"), picture});
        EXPECT_NE(fixture->window, 0u);
        return windowGeometry({QStringLiteral("-id"), hex(fixture->window)}).value_or(QRect());
    }
    void launchEnglish()
    {
        launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]"),
                QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"en\"")});
    }
    // A translate session dragged over `region`; the card's "shown" line.
    std::optional<QJsonObject> translateRegion(const QRect& region, QString* idOut = nullptr)
    {
        moveTo(region.center());
        const QString id = startShown(QStringLiteral("translate"));
        if (idOut)
            *idOut = id;
        drag(region.topLeft(), region.bottomRight());
        return cardEvent(QStringLiteral("shown"), id);
    }
    std::optional<QJsonObject> cardEvent(const QString& what, const QString& id, int from = 0)
    {
        return harness->waitFor(
            [&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == QLatin1String("translationCard") &&
                       o.value(QStringLiteral("what")).toString() == what &&
                       o.value(QStringLiteral("id")).toString() == id;
            },
            from);
    }
    bool isMapped(const QString& window)
    {
        const auto r = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        return QString::fromUtf8(r.out).contains(QStringLiteral("IsViewable"));
    }
    bool waitUnmapped(const QString& window)
    {
        return TestSupport::waitUntil([&] { return !isMapped(window); }, timeoutMs);
    }
    QString clipboard()
    {
        const auto r = run(QStringLiteral("xclip"),
                           {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        return QString::fromUtf8(r.out);
    }
    std::unique_ptr<Fixture> fixture;
};

TEST_F(TranslationCardScenario, ARegionOpensACardTopRightThatTranslatesIt)
{
    const QRect body = showSpanish();
    ASSERT_FALSE(body.isEmpty());
    launchEnglish();
    QString id;
    const std::optional<QJsonObject> shown = translateRegion(body.adjusted(4, 4, -4, -4), &id);
    ASSERT_TRUE(shown);
    const QString window = shown->value(QStringLiteral("window")).toString();
    const std::optional<QRect> card = windowGeometry({QStringLiteral("-id"), window});
    ASSERT_TRUE(card);
    // The region lies on the first monitor (0..640): the card 8 px inside its top-right corner.
    EXPECT_EQ(card->width(), 480);
    EXPECT_EQ(card->right() + 1, 640 - 8);
    EXPECT_GE(card->top(), 8);
    EXPECT_LE(card->top(), 40);
    const auto name = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_NAME")});
    EXPECT_TRUE(QString::fromUtf8(name.out).contains(QStringLiteral("\"translation card\"")));

    const std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(translated);
    EXPECT_TRUE(translated->value(QStringLiteral("ok")).toBool())
        << translated->value("message").toString().toStdString();
    const QString english = translated->value(QStringLiteral("text")).toString();
    EXPECT_TRUE(english.contains(QStringLiteral("dog"), Qt::CaseInsensitive)) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("house"), Qt::CaseInsensitive)) << english.toStdString();
    const QString log = QString::fromUtf8(
        TestSupport::readFile(home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/translation.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("TOTAL      ok via "))) << log.toStdString();

    // What a person reads on the card: tesseract finds the English on its grab.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const QString grab = grabRoot(dir.path(), QStringLiteral("card.png"));
            const QString cropped = dir.filePath(QStringLiteral("card-crop.png"));
            run(QStringLiteral("convert"), {crop(grab, *windowGeometry({QStringLiteral("-id"), window})), cropped});
            const auto ocr = run(QStringLiteral("tesseract"), {cropped, QStringLiteral("-")});
            return QString::fromUtf8(ocr.out).contains(QStringLiteral("dog"), Qt::CaseInsensitive);
        },
        timeoutMs));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-vertical-light")).isEmpty());
}

TEST_F(TranslationCardScenario, TransientCardsCloseAtAClickEscapeOrANewCardAndKeptOnesStay)
{
    const QRect body = showSpanish();
    ASSERT_FALSE(body.isEmpty());
    launchEnglish();
    QString first;
    const std::optional<QJsonObject> one = translateRegion(body.adjusted(4, 4, -4, -80), &first);
    ASSERT_TRUE(one);
    const QString firstWindow = one->value(QStringLiteral("window")).toString();

    // A second region card closes the transient first one.
    QString second;
    const std::optional<QJsonObject> two = translateRegion(body.adjusted(4, 70, -4, -4), &second);
    ASSERT_TRUE(two);
    const std::optional<QJsonObject> closed = cardEvent(QStringLiteral("closed"), first);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->value(QStringLiteral("kept")).toBool());
    EXPECT_TRUE(waitUnmapped(firstWindow));

    // Kept: the next card opens 26 px below it, and a click on the desktop closes only the new one.
    const QString secondWindow = two->value(QStringLiteral("window")).toString();
    const std::optional<QRect> kept = windowGeometry({QStringLiteral("-id"), secondWindow});
    ASSERT_TRUE(kept);
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), secondWindow, QStringLiteral("Escape")});
    // Escape closed it: open another and keep that one.
    ASSERT_TRUE(cardEvent(QStringLiteral("closed"), second));
    QString third;
    const std::optional<QJsonObject> three = translateRegion(body.adjusted(4, 4, -4, -4), &third);
    ASSERT_TRUE(three);
    const QString thirdWindow = three->value(QStringLiteral("window")).toString();
    const std::optional<QRect> thirdRect = windowGeometry({QStringLiteral("-id"), thirdWindow});
    ASSERT_TRUE(thirdRect);
    // The keep button: the header's last button, 4 px in from the right edge.
    click(QPoint(thirdRect->right() - 4 - 12, thirdRect->top() + 4 + 11));
    QString fourth;
    const std::optional<QJsonObject> four = translateRegion(body.adjusted(4, 4, -4, -4), &fourth);
    ASSERT_TRUE(four);
    const QString fourthWindow = four->value(QStringLiteral("window")).toString();
    const std::optional<QRect> fourthRect = windowGeometry({QStringLiteral("-id"), fourthWindow});
    ASSERT_TRUE(fourthRect);
    EXPECT_EQ(fourthRect->top(), thirdRect->top() + 26);
    EXPECT_TRUE(isMapped(thirdWindow));

    click(QPoint(1000, 700));
    const std::optional<QJsonObject> rootClosed = cardEvent(QStringLiteral("closed"), fourth);
    ASSERT_TRUE(rootClosed);
    EXPECT_FALSE(rootClosed->value(QStringLiteral("kept")).toBool());
    EXPECT_TRUE(waitUnmapped(fourthWindow));
    EXPECT_TRUE(isMapped(thirdWindow)) << "a kept card survives a click elsewhere";
}

}  // namespace
