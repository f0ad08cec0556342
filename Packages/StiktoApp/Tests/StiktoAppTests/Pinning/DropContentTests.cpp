// What a drag offers, judged by its MIME types, and what a drop gives to pin.
#include "StiktoApp/Pinning/DropContent.h"
#include "StiktoApp/Pinning/PinSourceResolver.h"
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
        {{"text/uri-list"}, true},
        {{"text/plain"}, true},
        {{"text/plain;charset=utf-8"}, true},
        {{"image/png"}, true},
        {{"image/jpeg"}, true},
        {{"image/gif"}, true},
        {{"image/tiff"}, true},
        {{"text/html"}, true},
        {{"text/rtf"}, true},
        {{"application/x-color"}, true},
        {{"application/x-unpinnable", "image/png"}, true},
        {{"application/x-unpinnable"}, false},
        {{"application/pdf"}, false},
        {{"application/x-stikto-sticker-reference"}, false},
        {{"x-kde-passwordManagerHint"}, false},
        {{}, false},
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
