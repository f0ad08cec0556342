// What a drag offers, judged by its MIME types, and what a drop gives to pin.
#include "StiktoApp/Pinning/Drops/DropContent.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"
#include "TestSupport/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Kind = NebrikShared::PinnedContentPayload::Kind;

TEST(DropContent, ADragIsAcceptableWhenItOffersOneOfThePinnableTypes)
{
    struct Case {
        QStringList types;
        bool acceptable;
    };
    const QList<Case> cases{
        {.types = {"text/uri-list"}, .acceptable = true},
        {.types = {"text/plain"}, .acceptable = true},
        {.types = {"text/plain;charset=utf-8"}, .acceptable = true},
        {.types = {"image/png"}, .acceptable = true},
        {.types = {"image/jpeg"}, .acceptable = true},
        {.types = {"image/gif"}, .acceptable = true},
        {.types = {"image/tiff"}, .acceptable = true},
        {.types = {"text/html"}, .acceptable = true},
        {.types = {"text/rtf"}, .acceptable = true},
        {.types = {"application/x-color"}, .acceptable = true},
        {.types = {"application/x-unpinnable", "image/png"}, .acceptable = true},
        {.types = {"application/x-unpinnable"}, .acceptable = false},
        {.types = {"application/pdf"}, .acceptable = false},
        {.types = {"application/x-stikto-sticker-reference"}, .acceptable = false},
        {.types = {"x-kde-passwordManagerHint"}, .acceptable = false},
        {.types = {}, .acceptable = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropContent::isAcceptable(c.types), c.acceptable) << c.types.join(u',').toStdString();
}

TEST(DropContent, DroppedFilesTextAndAddressesResolveAsTheClipboardWould)
{
    TestSupport::ScopedHome home;
    const QString png = home.path() + QStringLiteral("/red.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(png)});
    QMimeData text;
    text.setText(QStringLiteral("Buy milk"));
    QMimeData address;
    address.setUrls({QUrl(QStringLiteral("https://example.com/page"))});
    QMimeData unpinnable;
    unpinnable.setData(QStringLiteral("application/x-unpinnable"), "data");

    const auto kinds = [](const QMimeData& data) {
        QList<Kind> out;
        for (const auto& payload : PinSourceResolver::payloads(DropContent::representations(data)))
            out << payload.kind();
        return out;
    };
    EXPECT_EQ(kinds(file), QList<Kind>{Kind::image});
    EXPECT_EQ(kinds(text), QList<Kind>{Kind::text});
    EXPECT_EQ(kinds(address), QList<Kind>{Kind::link});
    EXPECT_TRUE(kinds(unpinnable).isEmpty());
}

}  // namespace
}  // namespace StiktoApp
