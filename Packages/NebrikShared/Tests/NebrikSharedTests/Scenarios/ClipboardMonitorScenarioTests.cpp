// The family's clipboard application records the desktop's clipboard: with the
// clipboard product selected, a test starts the monitor on the real X11
// clipboard and other programs copy into it (xclip, and a Tk program for copies
// that carry several types). Their copies are recorded once each; this
// program's own transient writes, password-manager copies and copies of blocked
// applications are not; shutting the monitor down stops it.
#include "NebrikCore/Models/UTI.h"
#include "NebrikCore/Protocols/InMemoryClipStore.h"
#include "NebrikCore/Protocols/SystemClock.h"
#include "NebrikPasteboard/ClipboardMonitor.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikPasteboard/SourceAttribution.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

using namespace NebrikCore;
using namespace NebrikPasteboard;
using namespace NebrikShared;

using Platform::Pasteboard;
using TestSupport::runServing;
using TestSupport::waitUntil;

namespace {

// Generous for a loaded two-core machine; every wait ends as soon as its
// condition holds.
constexpr int kWaitMs = 60000;
const QString kBlockedApp = QStringLiteral("org.keepassxc.KeePassXC");

// The X11 clipboard as the clipboard application's pasteboard source. The
// clipboard belongs to the main thread: each change is read there once the
// event loop delivers it (after the write that caused it has finished), and
// only then published with its change count. The monitor's thread so sees a
// change count only together with its content, and never waits for the main
// thread.
class ClipboardSource final : public QObject, public PasteboardSource {
public:
    explicit ClipboardSource(Pasteboard& pasteboard) : m_pasteboard(pasteboard)
    {
        connect(&pasteboard, &Pasteboard::changed, this,
                [this] { QMetaObject::invokeMethod(this, &ClipboardSource::refresh, Qt::QueuedConnection); });
        refresh();
    }

    qint64 changeCount() const override
    {
        std::lock_guard lock(m_mutex);
        ++m_polls;
        if (m_raw.changeCount != m_lastPolled) {
            m_lastPolled = m_raw.changeCount;
            m_pollsOfLast = 0;
        }
        ++m_pollsOfLast;
        return m_raw.changeCount;
    }
    RawPasteboard snapshot() override
    {
        std::lock_guard lock(m_mutex);
        m_read.append(m_raw.changeCount);
        return m_raw;
    }

    qint64 published() const
    {
        std::lock_guard lock(m_mutex);
        return m_raw.changeCount;
    }
    // The monitor has polled twice since this change was published, so the
    // poll that handled it has finished.
    bool handled(qint64 count) const
    {
        std::lock_guard lock(m_mutex);
        return m_lastPolled == count && m_pollsOfLast >= 2;
    }
    bool wasRead(qint64 count) const
    {
        std::lock_guard lock(m_mutex);
        return m_read.contains(count);
    }
    int polls() const
    {
        std::lock_guard lock(m_mutex);
        return m_polls;
    }

private:
    void refresh()
    {
        const qint64 count = m_pasteboard.changeCount();
        const Representations representations = ClipboardRepresentations::read(m_pasteboard);
        std::optional<QByteArray> marker;
        if (const Representation* source = firstOfType(representations, UTI::source))
            marker = source->data;
        const std::optional<SourceApp> source =
            SourceAttribution::resolve(SourceAttribution::markerBundleID(marker), std::nullopt,
                                       [](const QString&) { return std::nullopt; });
        std::lock_guard lock(m_mutex);
        m_raw = RawPasteboard{count, representations, source, std::nullopt};
    }

    Pasteboard& m_pasteboard;
    mutable std::mutex m_mutex;
    RawPasteboard m_raw;
    QList<qint64> m_read;
    mutable int m_polls = 0;
    mutable qint64 m_lastPolled = -1;
    mutable int m_pollsOfLast = 0;
};

// The family's clipboard product, as its application would set itself up.
class ClipboardProduct {
public:
    ClipboardProduct()
    {
        BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
        Platform::MainBundle::setIdentifierForTesting(BuildTarget::nebrikDirect.bundleIdentifier());
    }
    ~ClipboardProduct()
    {
        BuildTarget::setCurrentForTesting(std::nullopt);
        Platform::MainBundle::setIdentifierForTesting(std::nullopt);
    }
};

// One recorder: a source on the clipboard, a store and the monitor, started
// when the running product keeps a clipboard history.
struct Recorder {
    explicit Recorder(const CaptureConfig& config)
        : source(std::make_shared<ClipboardSource>(Pasteboard::general()))
        , store(std::make_shared<InMemoryClipStore>(std::make_shared<SystemClock>()))
        , monitor(source, PasteboardReader(ThumbnailMaker(128)), store, std::make_shared<SystemClock>(), config,
                  OwnPasteboardLedger::shared())
    {
        monitor.setOnCaptured([this] { ++captures; });
        if (BuildTarget::current().clipboardHistoryEnabled())
            monitor.start();
    }
    ~Recorder() { monitor.shutdown(); }

    QStringList texts() const
    {
        QStringList out;
        for (const ClipItem& item : store->allItems())
            if (item.plainText)
                out.append(*item.plainText);
        return out;
    }
    bool hasText(const QString& text) const { return texts().contains(text); }

    std::shared_ptr<ClipboardSource> source;
    std::shared_ptr<InMemoryClipStore> store;
    std::atomic<int> captures = 0;
    ClipboardMonitor monitor;
};

// Another program copies text with xclip; answers the change count it made.
qint64 xclipCopy(const QByteArray& data, const QString& type = {})
{
    Pasteboard& general = Pasteboard::general();
    const qint64 before = general.changeCount();
    QStringList args{"-selection", "clipboard"};
    if (!type.isEmpty())
        args << "-t" << type;
    args << "-i";
    const auto result = runServing("xclip", args, kWaitMs, data);
    EXPECT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return general.changeCount() > before; }, kWaitMs));
    return general.changeCount();
}

// A Tk program that puts text and one more type on the clipboard and keeps
// serving them until it is ended.
class TkCopy {
public:
    TkCopy(const QString& text, const QString& type, const QString& data)
    {
        const QString script = m_dir.filePath(QStringLiteral("copy.tcl"));
        TestSupport::writeFile(script, QStringLiteral("wm withdraw .\n"
                                                      "clipboard clear\n"
                                                      "clipboard append -type UTF8_STRING -- {%1}\n"
                                                      "clipboard append -type %2 -- {%3}\n")
                                           .arg(text, type, data)
                                           .toUtf8());
        Pasteboard& general = Pasteboard::general();
        const qint64 before = general.changeCount();
        m_process.start(QStringLiteral("wish"), {script});
        EXPECT_TRUE(m_process.waitForStarted(kWaitMs)) << m_process.errorString().toStdString();
        EXPECT_TRUE(waitUntil([&] { return general.changeCount() > before; }, kWaitMs));
        changeCount = general.changeCount();
    }
    ~TkCopy()
    {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    qint64 changeCount = 0;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

QByteArray pngBytes()
{
    return TestSupport::filledPng({48, 32}, QColor(30, 144, 255));
}

TEST(ClipboardMonitorScenario, RecordsOtherProgramsCopiesButNotOwnOrPasswordCopies)
{
    const ClipboardProduct product;
    ASSERT_TRUE(BuildTarget::current().clipboardHistoryEnabled());
    const QString ownID = BuildTarget::current().bundleIdentifier();
    CaptureConfig config;
    // Our own bundle too: a derived write is recorded whatever the lists say.
    config.blacklist = {kBlockedApp, ownID};
    Recorder recorder(config);
    ClipboardSource& source = *recorder.source;

    xclipCopy("copied with xclip");
    ASSERT_TRUE(waitUntil([&] { return recorder.hasText("copied with xclip"); }, kWaitMs));

    const QByteArray png = pngBytes();
    xclipCopy(png, QStringLiteral("image/png"));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<ClipItem> items = recorder.store->allItems();
            return !items.isEmpty() && items.first().kind == ClipKind::image;
        },
        kWaitMs));
    const ClipItem image = recorder.store->allItems().first();
    const Representations imageReps = recorder.store->representations(image.id);
    const Representation* stored = firstOfType(imageReps, UTI::png);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->data, png);
    EXPECT_TRUE(recorder.store->thumbnailPNG(image.id).has_value());

    // Our own writes that must not be recorded: the monitor sees each change
    // and leaves it.
    Pasteboard& general = Pasteboard::general();
    for (const auto& [kind, text] : {std::pair{OwnPasteboardWrite::transient, "one-time code 4711"},
                                     std::pair{OwnPasteboardWrite::alreadyRecorded, "pasted from the history"}}) {
        ASSERT_TRUE(OwnPasteboard::write(kind, QString::fromUtf8(text), general));
        const qint64 count = general.changeCount();
        ASSERT_TRUE(waitUntil([&] { return source.handled(count); }, kWaitMs)) << text;
        EXPECT_FALSE(source.wasRead(count)) << text;
    }
    // Something derived for the user is recorded, attributed to us, although
    // our own application is on the blocked list.
    ASSERT_TRUE(OwnPasteboard::write(OwnPasteboardWrite::derived, QStringLiteral("derived for the user"), general));
    ASSERT_TRUE(waitUntil([&] { return recorder.hasText("derived for the user"); }, kWaitMs));
    EXPECT_EQ(recorder.store->allItems().first().source, (SourceApp{ownID, std::nullopt}));

    // A password manager's copy, and a copy of a blocked application: read,
    // and refused.
    {
        const TkCopy password(QStringLiteral("hunter2"), QStringLiteral("x-kde-passwordManagerHint"),
                              QStringLiteral("secret"));
        ASSERT_TRUE(waitUntil([&] { return source.handled(password.changeCount); }, kWaitMs));
        EXPECT_TRUE(source.wasRead(password.changeCount));
        const TkCopy blocked(QStringLiteral("from a blocked application"),
                             QStringLiteral("application/x-nspasteboard-source"), kBlockedApp);
        ASSERT_TRUE(waitUntil([&] { return source.handled(blocked.changeCount); }, kWaitMs));
        EXPECT_TRUE(source.wasRead(blocked.changeCount));
    }

    xclipCopy("the last copy");
    ASSERT_TRUE(waitUntil([&] { return recorder.hasText("the last copy"); }, kWaitMs));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(kWaitMs));
    // Each recorded once: one capture each, nothing else in the history.
    EXPECT_EQ(recorder.texts(), (QStringList{"the last copy", "derived for the user", "copied with xclip"}));
    EXPECT_EQ(recorder.store->stats().count, 4);
    EXPECT_EQ(recorder.captures, 4);
}

TEST(ClipboardMonitorScenario, ShuttingDownStopsTheMonitorAndStartingResumesIt)
{
    const ClipboardProduct product;
    Recorder stopped(CaptureConfig::defaultConfig());
    // A second recorder that keeps running shows when enough polls have passed.
    Recorder witness(CaptureConfig::defaultConfig());

    xclipCopy("before the shutdown");
    ASSERT_TRUE(waitUntil([&] { return stopped.hasText("before the shutdown"); }, kWaitMs));

    stopped.monitor.shutdown();
    const int pollsAtShutdown = stopped.source->polls();
    const qint64 count = xclipCopy("while shut down");
    ASSERT_TRUE(
        waitUntil([&] { return witness.hasText("while shut down") && witness.source->handled(count); }, kWaitMs));
    EXPECT_EQ(stopped.source->polls(), pollsAtShutdown);
    EXPECT_FALSE(stopped.hasText("while shut down"));

    // Started again, it picks up the change it missed.
    stopped.monitor.start();
    ASSERT_TRUE(waitUntil([&] { return stopped.hasText("while shut down"); }, kWaitMs));
    xclipCopy("after the restart");
    ASSERT_TRUE(waitUntil([&] { return stopped.hasText("after the restart"); }, kWaitMs));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(kWaitMs));
    EXPECT_EQ(stopped.captures, 3);
}

}  // namespace
