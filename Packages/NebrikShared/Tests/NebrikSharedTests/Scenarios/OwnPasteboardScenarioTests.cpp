// The program's own clipboard writes as other programs see them, through xclip.
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TestSupport.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace NebrikCore;
using namespace NebrikPasteboard;
using namespace NebrikShared;

using Platform::Pasteboard;
using TestSupport::runServing;
using TestSupport::waitUntil;

namespace {

QByteArray xclipOut(const QString& type)
{
    const auto result = runServing("xclip", {"-selection", "clipboard", "-t", type, "-o"});
    EXPECT_TRUE(result.finished && result.exitCode == 0) << type.toStdString() << ": " << result.err.toStdString();
    return result.out;
}

QList<QByteArray> targets()
{
    return xclipOut("TARGETS").split('\n');
}

void settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, ms + 100);
}

}  // namespace

TEST(OwnPasteboardScenario, ATransientWriteShowsItsMarkersToOtherPrograms)
{
    Platform::MainBundle::setIdentifierForTesting(QStringLiteral("app.nebrik.stikto"));
    Pasteboard& general = Pasteboard::general();
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::transient, QStringLiteral("one-time code 4711"), general));
    const qint64 written = general.changeCount();
    EXPECT_EQ(OwnPasteboardLedger::shared().kind(written), OwnPasteboardWrite::transient);

    const QList<QByteArray> offered = targets();
    for (const char* type : {"application/x-nspasteboard-source", "application/x-nspasteboard-transient",
                             "x-kde-passwordManagerHint", "UTF8_STRING", "text/plain;charset=utf-8"})
        EXPECT_TRUE(offered.contains(type)) << type << " not in " << offered.join(' ').toStdString();
    EXPECT_EQ(xclipOut("UTF8_STRING"), "one-time code 4711");
    EXPECT_EQ(xclipOut("application/x-nspasteboard-source"), "app.nebrik.stikto");
    EXPECT_EQ(xclipOut("x-kde-passwordManagerHint"), "secret");
    settle();
    EXPECT_EQ(general.changeCount(), written);

    // A derived write is not hidden from clipboard managers.
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::derived, QStringLiteral("pinned text"), general));
    const QList<QByteArray> derived = targets();
    EXPECT_TRUE(derived.contains("application/x-nspasteboard-source"));
    EXPECT_FALSE(derived.contains("application/x-nspasteboard-transient"));
    EXPECT_FALSE(derived.contains("x-kde-passwordManagerHint"));
}

TEST(OwnPasteboardScenario, ACopyInAFieldIsRelayedAsOurs)
{
    QLineEdit field;
    field.setText("selected words");
    field.selectAll();
    Pasteboard& general = Pasteboard::general();
    OwnPasteboardLedger ledger;
    const auto relay =
        OwnPasteboard::relay(OwnPasteboardWrite::transient, general, &ledger, QStringLiteral("app.nebrik.stikto"), [&] {
            field.copy();
            return true;
        });
    EXPECT_EQ(relay, (OwnPasteboard::Relay{true, true}));
    EXPECT_EQ(ledger.kind(general.changeCount()), OwnPasteboardWrite::transient);
    const QList<QByteArray> offered = targets();
    EXPECT_TRUE(offered.contains("application/x-nspasteboard-transient")) << offered.join(' ').toStdString();
    EXPECT_TRUE(offered.contains("application/x-nspasteboard-source"));
    EXPECT_EQ(xclipOut("UTF8_STRING"), "selected words");
}

TEST(OwnPasteboardScenario, AnotherProgramsWriteDuringARelayIsNotTakenForOurs)
{
    Pasteboard& general = Pasteboard::general();
    OwnPasteboardLedger ledger;
    const qint64 before = general.changeCount();
    const auto relay =
        OwnPasteboard::relay(OwnPasteboardWrite::transient, general, &ledger, QStringLiteral("app.nebrik.stikto"), [&] {
            // The body claims the copy, but another program writes.
            runServing("xclip", {"-selection", "clipboard", "-i"}, 10000, "theirs");
            waitUntil([&] { return general.changeCount() > before; });
            return true;
        });
    EXPECT_GT(general.changeCount(), before);
    EXPECT_EQ(relay, (OwnPasteboard::Relay{true, false}));
    for (qint64 count = before; count <= general.changeCount() + 1; ++count)
        EXPECT_EQ(ledger.kind(count), std::nullopt) << count;
    const QList<QByteArray> offered = targets();
    EXPECT_FALSE(offered.contains("application/x-nspasteboard-source")) << offered.join(' ').toStdString();
    EXPECT_FALSE(offered.contains("application/x-nspasteboard-transient"));
    EXPECT_EQ(xclipOut("UTF8_STRING"), "theirs");
}

TEST(OwnPasteboardScenario, ClipboardContentOfOthersReadsAsTypedRepresentations)
{
    Pasteboard& general = Pasteboard::general();
    const qint64 before = general.changeCount();
    runServing("xclip", {"-selection", "clipboard", "-t", "text/uri-list", "-i"}, 10000,
               "file:///tmp/report%201.pdf\r\nhttps://example.com/\r\n");
    ASSERT_TRUE(waitUntil([&] { return general.changeCount() > before; }));
    EXPECT_EQ(ClipboardRepresentations::read(general),
              (Representations{{UTI::fileURL, "file:///tmp/report%201.pdf"}, {UTI::url, "https://example.com/"}}));

    const qint64 second = general.changeCount();
    runServing("xclip", {"-selection", "clipboard", "-t", "x-special/gnome-copied-files", "-i"}, 10000,
               "copy\nfile:///tmp/a.txt\nfile:///tmp/b%20c.png");
    ASSERT_TRUE(waitUntil([&] { return general.changeCount() > second; }));
    const Representations files = ClipboardRepresentations::read(general);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].uti, UTI::filenamesPboardType);
    EXPECT_EQ(Platform::PropertyList::readStringArray(files[0].data), (QStringList{"/tmp/a.txt", "/tmp/b c.png"}));
}
