#pragma once
// The translation card scenarios' fixture: pictures of sentences shown by the
// capture fixture or handed to the harness as files, the harness reading and
// translating them, the card's lines and controls read back, and its copies
// read with xclip.
#include "RegionSessionScenario.h"

#include <QFile>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

namespace CaptureScenario {

class TranslationCardScenario : public RegionSessionScenario {
protected:
    // The fixture's picture of two Spanish sentences, its window's place.
    QRect showSpanish()
    {
        const QString picture = dir.filePath(QStringLiteral("spanish.png"));
        showSpanishPicture(picture);
        fixture = std::make_unique<Fixture>(QStringList{QStringLiteral("--geometry"), QStringLiteral("560x150+60+300"),
                                                        QStringLiteral("image"), picture});
        EXPECT_NE(fixture->window, 0u);
        return windowGeometry({QStringLiteral("-id"), hex(fixture->window)}).value_or(QRect());
    }
    // The harness reading English and translating into it, with more defaults.
    void launchEnglish(const QStringList& defaults = {})
    {
        QStringList arguments{QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]"),
                              QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"en\"")};
        for (const QString& value : defaults)
            arguments << QStringLiteral("--default") << value;
        launch(arguments);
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
    // Two English sentences drawn by ImageMagick, at an odd size; its path.
    QString englishPicture()
    {
        const QString picture = dir.filePath(QStringLiteral("english.png"));
        EXPECT_EQ(run(QStringLiteral("convert"),
                      {QStringLiteral("-size"), QStringLiteral("517x143"), QStringLiteral("xc:#FBFAF4"),
                       QStringLiteral("-fill"), QStringLiteral("#202020"), QStringLiteral("-font"),
                       QStringLiteral("DejaVu-Sans"), QStringLiteral("-pointsize"), QStringLiteral("30"),
                       QStringLiteral("-annotate"), QStringLiteral("+22+52"), QStringLiteral("The dog eats bread."),
                       QStringLiteral("-annotate"), QStringLiteral("+22+112"), QStringLiteral("The house is big."),
                       picture},
                      TestSupport::helperTimeoutMs)
                      .exitCode,
                  0);
        return picture;
    }
    // A card for a picture file (the Spanish one unless named), without a
    // region session; its id.
    QString openPicture(QString picture = {})
    {
        if (picture.isEmpty())
            picture = dir.filePath(QStringLiteral("spanish.png"));
        if (!QFile::exists(picture))
            showSpanishPicture(picture);
        const Call call =
            callHarness(QStringLiteral("Start"),
                        {QStringLiteral("translateImage"),
                         QStringLiteral("{'path': <'%1'>, 'rect': <[100, 300, 560, 150]>}").arg(picture)});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    // Where the newest card's controls are once the screen is still, root pixels.
    QJsonObject controls()
    {
        EXPECT_TRUE(waitForStillScreen(dir.path()));
        const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("cardControls"), QStringLiteral("{}")});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        const std::optional<QJsonObject> result = resultOf(startedId(call));
        return result ? result->value(QStringLiteral("controls")).toObject() : QJsonObject();
    }
    static QPoint centerOf(const QJsonObject& controls, const char* control)
    {
        return rectOf(controls.value(QLatin1String(control))).center();
    }
    std::unique_ptr<Fixture> fixture;
};

}  // namespace CaptureScenario
