// A picture on the clipboard is answered "kept" only when it can be shown:
// every type a decoder reads is pinned, one no decoder reads is refused before
// the answer, and one kept that still does not decode is set aside with its
// bytes, the person told, at this start or a later one.
#include "AppLifecycle/AcceptedPinsFixture.h"
#include "StiktoApp/AppLifecycle/RequestReasons.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;

// A picture of an odd size as ImageMagick writes it in the format named.
QByteArray magick(const QString& format)
{
    return TestSupport::run(QStringLiteral("convert"),
                            {QStringLiteral("-size"), QStringLiteral("19x7"),
                             QStringLiteral("gradient:#fac800-#0050c8"), format + QStringLiteral(":-")},
                            TestSupport::helperTimeoutMs)
        .out;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray chunk(const QByteArray& kind, const QByteArray& data)
{
    QByteArray out;
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((length >> shift) & 0xff));
    // The checksum is left wrong: nothing here is meant to decode.
    return out + kind + data + QByteArray(4, '\0');
}

// A PNG whose header a decoder reads (its signature and size) and whose data
// is spoilt.
QByteArray spoiltPng(const QByteArray& header, int dataBytes)
{
    return header + chunk("IDAT", randomBytes(dataBytes)) + chunk("IEND", {});
}

// The signature and header chunk of a real PNG of 19 × 7.
QByteArray pngHeaderOf(const QByteArray& png)
{
    return png.left(8 + 25);
}

// A header that names 30,000 × 30,000 pixels of eight-bit RGB: past what Qt
// decodes at all.
QByteArray hugeHeader()
{
    QByteArray ihdr;
    for (const quint32 side : {30000u, 30000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((side >> shift) & 0xff));
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
}

class AcceptedPicturesTest : public AcceptedPinsTest {
protected:
    // The set-aside list as the next start reads it: each pin's kind and why.
    QJsonArray asideList() const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(boardFolder() + u'/' + PendingPins::setAsideFileName))
            .object()
            .value("pins")
            .toArray();
    }
    // The value files the pins set aside name, and whether each is there.
    QList<bool> asideValuesThere() const
    {
        QList<bool> there;
        for (const QJsonValue& pin : asideList())
            if (const QString file = pin.toObject().value("valueFile").toString(); !file.isEmpty())
                there.append(QFile::exists(boardFolder() + QStringLiteral("/pending-pins/") + file));
        return there;
    }
    // Runs the program's turns until `done` holds (the pin queue decodes on
    // workers), then a few more.
    void settle(const std::function<bool()>& done)
    {
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(0);
                return done();
            },
            20000));
        for (int i = 0; i < 10; ++i)
            scheduler.advance(0);
    }
};

TEST_F(AcceptedPicturesTest, EachPictureTypeOnTheClipboardIsPinnedRefusedOrSetAsideNeverLost)
{
    const QByteArray png = magick(QStringLiteral("png"));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QByteArray bmp = magick(QStringLiteral("bmp"));
    ASSERT_TRUE(bmp.startsWith("BM"));
    enum class Outcome { pinned, refused, setAside };
    const struct Row {
        const char* type;
        QByteArray bytes;
        Outcome outcome;
    } rows[] = {
        {"image/png", png, Outcome::pinned},
        {"image/jpeg", magick(QStringLiteral("jpeg")), Outcome::pinned},
        {"image/gif", magick(QStringLiteral("gif")), Outcome::pinned},
        {"image/tiff", magick(QStringLiteral("tiff")), Outcome::pinned},
        {"image/bmp", bmp, Outcome::pinned},
        {"image/x-bmp", bmp, Outcome::pinned},
        {"image/webp", magick(QStringLiteral("webp")), Outcome::pinned},
        {"image/x-unknown-picture", randomBytes(5000), Outcome::refused},
        {"image/png", randomBytes(300), Outcome::refused},
        {"image/png", spoiltPng(pngHeaderOf(png), 2000), Outcome::setAside},
    };
    for (const bool killed : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.type) + " of " + std::to_string(row.bytes.size()) + " bytes" +
                         (killed ? ", killed after the answer" : ""));
            ASSERT_FALSE(row.bytes.isEmpty());
            launch();
            told.clear();
            offers.clear();
            copy({{QString::fromLatin1(row.type), row.bytes}});
            const std::optional<Answer> answer = ask(ApplicationRequest::perform(ApplicationCommand::pinClipboard));
            ASSERT_TRUE(answer.has_value()) << "not answered";
            if (row.outcome == Outcome::refused) {
                const QList<RequestReason> why{
                    {QStringLiteral("stikto.service.clipboardPictureUnreadable"), {QString::fromLatin1(row.type)}}};
                EXPECT_EQ(*answer, RequestFailure::because(RequestFailure::Kind::nothingToPin, why));
                EXPECT_EQ(told, QStringList{RequestReasons::text(why)});
                EXPECT_TRUE(journal().isEmpty());
            } else {
                EXPECT_EQ(*answer, std::nullopt);
                // Kept: waiting to be pinned, or set aside already.
                EXPECT_EQ(journal().size() + asideList().size(), 1);
            }
            if (killed) {
                restart();
                launch();
            }
            settle([&] {
                switch (row.outcome) {
                case Outcome::pinned: return !signs().isEmpty();
                case Outcome::setAside: return !offers.isEmpty();
                case Outcome::refused: break;
                }
                return true;
            });
            EXPECT_EQ(signs(), row.outcome == Outcome::pinned ? QStringList{"picture 19x7"} : QStringList{});
            if (row.outcome == Outcome::setAside) {
                ASSERT_EQ(asideList().size(), 1);
                EXPECT_EQ(asideList()[0].toObject().value("kind").toString(), QStringLiteral("offer"));
                EXPECT_EQ(offers.size(), 1) << "the person is not told";
            } else {
                EXPECT_TRUE(asideList().isEmpty());
                EXPECT_TRUE(offers.isEmpty());
            }
            letSavesRun();
            EXPECT_TRUE(journal().isEmpty());
            stickers().closeAll();
            letSavesRun();
            QFile::remove(boardFolder() + u'/' + PendingPins::setAsideFileName);
            restart();
        }
    }
}

// What an earlier run kept and this start cannot decode (a picture spoilt
// after its header, one past what any decoder here takes, bytes no decoder
// knows) is set aside with its bytes, short or long, and the person told (in
// a notice for each turn that set some aside), not again at the next start.
TEST_F(AcceptedPicturesTest, AKeptPictureThatDoesNotDecodeIsSetAsideWithItsBytes)
{
    const QByteArray png = magick(QStringLiteral("png"));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    QList<Item> kept;
    for (const QByteArray& bytes :
         {spoiltPng(pngHeaderOf(png), 100), spoiltPng(hugeHeader(), 9000), randomBytes(200), randomBytes(20000)})
        kept += PinIntake::itemsOf({{NebrikCore::UTI::png, bytes}});
    kept += PinIntake::itemsOf({{NebrikCore::UTI::plainText, "a note beside them"}});
    ASSERT_EQ(kept.size(), 5);
    ASSERT_TRUE(kept[1].value.isEmpty()) << "the long picture is to be kept in a value file";
    leftInJournal(kept);

    launch();
    settle([&] { return !signs().isEmpty() && asideList().size() == 4 && !offers.isEmpty(); });
    EXPECT_EQ(signs(), QStringList{"a note beside them"});
    const QJsonArray aside = asideList();
    ASSERT_EQ(aside.size(), 4);
    for (const QJsonValue& pin : aside)
        EXPECT_EQ(pin.toObject().value("setAside").toString(), QStringLiteral("its picture cannot be decoded"));
    EXPECT_EQ(asideValuesThere(), (QList<bool>{true, true}));
    const qsizetype told = offers.size();
    EXPECT_GE(told, 1);
    letSavesRun();
    EXPECT_TRUE(journal().isEmpty());

    // Kept at the next start too, and not told again.
    restart();
    launch();
    settle([] { return true; });
    EXPECT_EQ(asideList().size(), 4);
    EXPECT_EQ(asideValuesThere(), (QList<bool>{true, true}));
    EXPECT_EQ(offers.size(), told);
}

// A picture cut short on the clipboard, set aside in the run that took it:
// the notice says it could not be shown, offers its bytes to be saved as
// received and to be let go, and counts as told only once answered (a run
// ended before that tells it again). Once the window let it go, the notice's
// choices do nothing with it.
TEST_F(AcceptedPicturesTest, APictureSetAsideInTheRunThatTookItIsOfferedToBeSavedWithItsBytes)
{
    const QByteArray png = magick(QStringLiteral("png"));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    for (const int dataBytes : {150, 20000}) {
        SCOPED_TRACE(dataBytes);
        const QByteArray cut = spoiltPng(pngHeaderOf(png), dataBytes);
        launch();
        settle([&] { return !delegate().isGatheringStartNotice(); });
        offers.clear();
        told.clear();
        savePanels.clear();
        copy({{QStringLiteral("image/png"), cut}});
        ASSERT_TRUE(ask(ApplicationRequest::perform(ApplicationCommand::pinClipboard)).has_value());
        settle([&] { return !offers.isEmpty(); });
        ASSERT_EQ(offers.size(), 1);
        const QString message = offers[0].message;
        EXPECT_TRUE(message.contains(QStringLiteral("could not be shown: its picture cannot be decoded")))
            << qPrintable(message);
        EXPECT_FALSE(message.contains(QStringLiteral("can no longer be read"))) << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("Discard it"))) << qPrintable(message);
        QStringList titles;
        for (const auto& choice : offers[0].choices)
            titles.append(choice.title + (choice.isDefault ? QStringLiteral(" (default)") : QString()));
        ASSERT_EQ(titles, (QStringList{"Save As…", "Discard", "Show…", "Later (default)"}));
        ASSERT_EQ(asideList().size(), 1);
        EXPECT_EQ(asideList()[0].toObject().value("setAside").toString(),
                  QStringLiteral("its picture cannot be decoded"));
        EXPECT_FALSE(asideList()[0].toObject().value("told").toBool()) << "shown is not told";

        // Ended unanswered: the next start tells it again.
        restart();
        launch();
        settle([&] { return offers.size() == 2; });
        ASSERT_EQ(offers.size(), 2);
        EXPECT_TRUE(offers[1].message.contains(QStringLiteral("its picture cannot be decoded")))
            << qPrintable(offers[1].message);

        // Saved as received.
        saveTo = home.path() + QStringLiteral("/cut.png");
        QFile::remove(saveTo);
        offers[1].choices[0].chosen();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return TestSupport::readFile(saveTo) == cut; }, 20000));
        EXPECT_EQ(asideList().size(), 1) << "saved, still set aside";

        // Let go from the window: the notice's choices find nothing to act on.
        ASSERT_EQ(asideList().size(), 1);
        const QUuid id = QUuid::fromString(asideList()[0].toObject().value("id").toString());
        delegate().discardSetAside({id});
        EXPECT_TRUE(asideList().isEmpty());
        const qsizetype panels = savePanels.size();
        for (const auto& choice : offers[1].choices)
            if (choice.title != QStringLiteral("Show…") && choice.chosen)
                choice.chosen();
        settle([] { return true; });
        EXPECT_EQ(savePanels.size(), panels);
        EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));
        EXPECT_TRUE(signs().isEmpty());
        restart();
        QFile::remove(boardFolder() + u'/' + PendingPins::setAsideFileName);
    }
}

}  // namespace
}  // namespace StiktoApp
