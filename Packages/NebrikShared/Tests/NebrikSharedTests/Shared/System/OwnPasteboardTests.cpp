// The program's own pasteboard writes: markers, ledger registrations and the
// relay of a copy made by someone else's code, on the in-process clipboard.
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Bundle/MainBundle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace NebrikCore;
using namespace NebrikPasteboard;
using namespace NebrikShared;

using Platform::Pasteboard;

namespace {

const QByteArray bundleID = QByteArrayLiteral("app.nebrik.stikto");

std::optional<QByteArray> dataOf(const Representations& content, const QString& uti)
{
    for (const Representation& r : content)
        if (r.uti == uti)
            return r.data;
    return std::nullopt;
}

QStringList utisOf(const Representations& content)
{
    QStringList out;
    for (const Representation& r : content)
        out.append(r.uti);
    return out;
}

class OwnPasteboardTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::MainBundle::setIdentifierForTesting(QString::fromUtf8(bundleID)); }
    Pasteboard& general = Pasteboard::general();
    OwnPasteboardLedger& shared = OwnPasteboardLedger::shared();
};

}  // namespace

TEST_F(OwnPasteboardTest, MarkersPutTheSourceFirstAndTheTransientMarkerOnTransientWritesOnly)
{
    using OwnPasteboard::markers;
    const std::optional<QString> id = QString::fromUtf8(bundleID);
    EXPECT_EQ(markers(OwnPasteboardWrite::transient, true, id),
              (PasteboardMarkers{{UTI::source, bundleID}, {UTI::transient, {}}}));
    EXPECT_EQ(markers(OwnPasteboardWrite::derived, true, id), (PasteboardMarkers{{UTI::source, bundleID}}));
    EXPECT_EQ(markers(OwnPasteboardWrite::alreadyRecorded, true, id), (PasteboardMarkers{{UTI::source, bundleID}}));
    EXPECT_EQ(markers(OwnPasteboardWrite::transient, false, id), (PasteboardMarkers{{UTI::transient, {}}}));
    EXPECT_EQ(markers(OwnPasteboardWrite::transient, true, std::nullopt), (PasteboardMarkers{{UTI::transient, {}}}));
    EXPECT_TRUE(markers(OwnPasteboardWrite::derived, false, id).isEmpty());
}

TEST_F(OwnPasteboardTest, ATransientStringGoesToTheSharedLedgerWithBothMarkers)
{
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::transient, QStringLiteral("secret code 1234"), general));
    EXPECT_EQ(shared.kind(general.changeCount()), OwnPasteboardWrite::transient);
    const Representations content = ClipboardRepresentations::read(general);
    EXPECT_EQ(dataOf(content, UTI::plainText), "secret code 1234");
    EXPECT_EQ(dataOf(content, UTI::source), bundleID);
    EXPECT_EQ(dataOf(content, UTI::transient), QByteArray());
    // Linux clipboard managers skip it too.
    EXPECT_EQ(dataOf(content, UTI::concealed), "secret");
    // Other programs find the text as plain text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "secret code 1234");
}

TEST_F(OwnPasteboardTest, DerivedWritesCarryOnlyTheSourceUnlessUnstamped)
{
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::derived, QByteArray("\x89PNG"), UTI::png, general));
    EXPECT_EQ(shared.kind(general.changeCount()), OwnPasteboardWrite::derived);
    Representations content = ClipboardRepresentations::read(general);
    EXPECT_EQ(utisOf(content), (QStringList{UTI::png, UTI::source}));

    auto item = std::make_shared<PasteboardItem>();
    item->setData("plain", UTI::plainText);
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::derived, {item}, general, nullptr, false));
    content = ClipboardRepresentations::read(general);
    EXPECT_EQ(dataOf(content, UTI::source), std::nullopt);
    EXPECT_EQ(dataOf(content, UTI::transient), std::nullopt);
    // The caller's item is left as it was.
    EXPECT_EQ(item->writableTypes(), QStringList{UTI::plainText});
}

TEST_F(OwnPasteboardTest, APrivatePasteboardRegistersNothingButIsStillMarked)
{
    Pasteboard& named = Pasteboard::withName("app.nebrik.test.drag");
    const qint64 next = named.changeCount() + 1;
    const std::optional<OwnPasteboardWrite> before = shared.kind(next);
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::transient, QStringLiteral("drag"), named));
    EXPECT_EQ(named.changeCount(), next);
    EXPECT_EQ(shared.kind(next), before);
    const Representations content = ClipboardRepresentations::read(named);
    EXPECT_EQ(dataOf(content, UTI::source), bundleID);
    EXPECT_EQ(dataOf(content, UTI::transient), QByteArray());

    // With a ledger of its own, that one is used.
    OwnPasteboardLedger own;
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::alreadyRecorded, QStringLiteral("drag 2"), named, &own));
    EXPECT_EQ(own.kind(named.changeCount()), OwnPasteboardWrite::alreadyRecorded);
}

TEST_F(OwnPasteboardTest, FileURLsAreWrittenInOrderWithTheFirstMarked)
{
    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/a b.png"), QUrl::fromLocalFile("/tmp/c.pdf")};
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::derived, files, general));
    const Representations content = ClipboardRepresentations::read(general);
    EXPECT_EQ(content.count(Representation{UTI::fileURL, "file:///tmp/a%20b.png"}), 1);
    EXPECT_EQ(utisOf(content).count(UTI::fileURL), 2);
    EXPECT_EQ(dataOf(content, UTI::source), bundleID);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), files);

    // Nothing to write: the pasteboard is cleared, and that is the write.
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::derived, QList<QUrl>{}, general));
    EXPECT_EQ(shared.kind(general.changeCount()), OwnPasteboardWrite::derived);
    EXPECT_TRUE(general.representations().isEmpty());
}

TEST_F(OwnPasteboardTest, ARefusedWriteLeavesNoRegistration)
{
    general.setRefusingWritesForTesting(true);
    const bool written = OwnPasteboard::write(OwnPasteboardWrite::derived, QStringLiteral("lost"), general);
    general.setRefusingWritesForTesting(false);
    EXPECT_FALSE(written);
    EXPECT_EQ(shared.kind(general.changeCount()), std::nullopt);
}

TEST_F(OwnPasteboardTest, MarkedWriterKeepsTheFirstDataOfAMarkerTypeAndEveryPlace)
{
    auto inner = std::make_shared<URLWriter>(QUrl("https://example.com/"));
    const MarkedPasteboardWriter writer(inner, {{UTI::source, "first"}, {UTI::transient, {}}, {UTI::source, "second"}});
    EXPECT_EQ(writer.writableTypes(), (QStringList{UTI::url, UTI::source, UTI::transient, UTI::source}));
    EXPECT_EQ(writer.data(UTI::source), "first");
    EXPECT_EQ(writer.data(UTI::url), "https://example.com/");
    EXPECT_EQ(writer.data(UTI::png), std::nullopt);
}

TEST_F(OwnPasteboardTest, RelayRegistersAndMarksWhatTheBodyWrote)
{
    const qint64 before = general.changeCount();
    const auto relay =
        OwnPasteboard::relay(OwnPasteboardWrite::transient, general, nullptr, QString::fromUtf8(bundleID), [] {
            QGuiApplication::clipboard()->setText("copied in a field");
            return true;
        });
    EXPECT_EQ(relay, (OwnPasteboard::Relay{true, true}));
    EXPECT_EQ(general.changeCount(), before + 1);
    EXPECT_EQ(shared.kind(before + 1), OwnPasteboardWrite::transient);
    const Representations content = ClipboardRepresentations::read(general);
    EXPECT_EQ(dataOf(content, UTI::text), "copied in a field");
    EXPECT_EQ(dataOf(content, UTI::source), bundleID);
    EXPECT_EQ(dataOf(content, UTI::transient), QByteArray());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied in a field");
}

TEST_F(OwnPasteboardTest, RelayOfTwoChangesRegistersOnlyTheLastOne)
{
    const qint64 before = general.changeCount();
    OwnPasteboardLedger ledger;
    const auto relay =
        OwnPasteboard::relay(OwnPasteboardWrite::derived, general, &ledger, QString::fromUtf8(bundleID), [] {
            QGuiApplication::clipboard()->setText("one");
            QGuiApplication::clipboard()->setText("two");
            return true;
        });
    EXPECT_EQ(relay, (OwnPasteboard::Relay{true, true}));
    EXPECT_EQ(general.changeCount(), before + 2);
    EXPECT_EQ(ledger.kind(before + 1), std::nullopt);
    EXPECT_EQ(ledger.kind(before + 2), OwnPasteboardWrite::derived);
    EXPECT_EQ(dataOf(ClipboardRepresentations::read(general), UTI::source), bundleID);
}

TEST_F(OwnPasteboardTest, RelayAddsOnlyTheMarkersThatAreMissing)
{
    OwnPasteboardLedger ledger;
    OwnPasteboard::relay(OwnPasteboardWrite::transient, general, &ledger, QString::fromUtf8(bundleID), [] {
        auto* data = new QMimeData;
        data->setText("already stamped");
        data->setData("application/x-nspasteboard-source", "someone.else");
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    });
    const Representations content = ClipboardRepresentations::read(general);
    EXPECT_EQ(dataOf(content, UTI::source), "someone.else");
    EXPECT_EQ(dataOf(content, UTI::transient), QByteArray());
    EXPECT_EQ(utisOf(content).count(UTI::source), 1);
}

TEST_F(OwnPasteboardTest, RelayWithoutAWriteRegistersNothing)
{
    OwnPasteboardLedger ledger;
    const qint64 before = general.changeCount();
    bool ran = false;
    EXPECT_EQ(OwnPasteboard::relay(OwnPasteboardWrite::derived, general, &ledger, std::nullopt,
                                   [&] {
                                       ran = true;
                                       return false;
                                   }),
              (OwnPasteboard::Relay{false, false}));
    EXPECT_TRUE(ran);
    EXPECT_EQ(OwnPasteboard::relay(OwnPasteboardWrite::derived, general, &ledger, std::nullopt, [] { return true; }),
              (OwnPasteboard::Relay{true, false}));
    EXPECT_EQ(general.changeCount(), before);
    for (qint64 count = before; count <= before + 2; ++count)
        EXPECT_EQ(ledger.kind(count), std::nullopt);
}
