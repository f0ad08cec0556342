// Merging two replicas of a clip's sync record group by group.
#include "NebrikCore/Sync/SyncMergePolicy.h"
#include "TestSupport/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

using TestSupport::PrintTo;
using G = SyncFieldGroup;
namespace M = SyncMergePolicy;

SyncItemSnapshot base()
{
    SyncItemSnapshot s;
    s.syncUUID = QStringLiteral("8A0C3C1E-1B7B-4A32-9C52-0E9E3B1D7F10");
    s.kind = QStringLiteral("text");
    s.preview = QStringLiteral("hello");
    s.plainText = QStringLiteral("hello");
    s.contentHash = QStringLiteral("h1");
    s.byteSize = 5;
    s.createdAt = 100;
    s.updatedAt = 200;
    s.lastUsedAt = 300;
    s.originDevice = QStringLiteral("device-b");
    s.clocks = {200, 200, 200};
    s.assetState = 2;
    return s;
}

// The remote side of a pair: another device, and every group clock later.
SyncItemSnapshot later(SyncItemSnapshot s)
{
    s.originDevice = QStringLiteral("device-c");
    s.clocks = {500, 500, 500};
    s.updatedAt = 500;
    return s;
}

TEST(SyncMergePolicy, IdenticalCopiesMergeToTheLocalRecord)
{
    const SyncItemSnapshot s = base();
    const M::Resolution r = M::merge(s, s);
    EXPECT_EQ(r, (M::Resolution{s, false, false}));
}

TEST(SyncMergePolicy, MissingClocksFallBackToUpdatedAt)
{
    SyncItemSnapshot local = base();
    local.clocks = {};
    SyncItemSnapshot remote = local;
    remote.updatedAt = 900;
    remote.preview = QStringLiteral("remote");
    remote.customTitle = QStringLiteral("title");
    remote.deletedAt = 800;
    const M::Resolution r = M::merge(local, remote);
    EXPECT_EQ(r.merged.preview, "remote");
    EXPECT_EQ(r.merged.customTitle, "title");
    EXPECT_EQ(r.merged.deletedAt, 800);
    EXPECT_EQ(r.merged.clocks, (SyncClocks{900, 900, 900}));
    EXPECT_EQ(r.merged.updatedAt, 900);
    EXPECT_TRUE(r.remoteWonContent);
    EXPECT_FALSE(r.localWon);

    // The other way round the local side keeps everything, and its nil clocks stay nil.
    const M::Resolution back = M::merge(remote, local);
    EXPECT_EQ(back.merged.preview, "remote");
    EXPECT_EQ(back.merged.clocks, SyncClocks());
    EXPECT_TRUE(back.localWon);
}

TEST(SyncMergePolicy, EqualClocksBreakTiesByDeviceThenRecord)
{
    SyncItemSnapshot local = base();
    SyncItemSnapshot remote = base();
    remote.originDevice = QStringLiteral("device-a");
    remote.preview = QStringLiteral("from a");
    EXPECT_TRUE(M::wins(remote, local, G::content));
    EXPECT_FALSE(M::wins(local, remote, G::content));
    EXPECT_EQ(M::merge(local, remote).merged.preview, "from a");
    // On the other replica the same side wins.
    EXPECT_EQ(M::merge(remote, local).merged.preview, "from a");
    EXPECT_EQ(M::merge(remote, local).merged.originDevice, "device-a");
    EXPECT_EQ(M::merge(local, remote).merged.originDevice, "device-a");

    // Equal clocks and equal keys: nobody wins; the local values stay.
    SyncItemSnapshot twin = base();
    twin.preview = QStringLiteral("twin");
    twin.customTitle = QStringLiteral("t");
    twin.deletedAt = 1;
    for (G group : allCases<G>())
        EXPECT_FALSE(M::wins(twin, local, group));
    const M::Resolution r = M::merge(local, twin);
    EXPECT_EQ(r.merged, local);
    EXPECT_TRUE(r.localWon);
}

TEST(SyncMergePolicy, TieBreakOrdersCodePointsOfTheNfcForms)
{
    // QString orders UTF-16 units and would put U+1F600 (units D83D DE00)
    // before U+FF21; in code points U+FF21 comes first.
    const QString fullwidth = QStringLiteral("\uFF21");
    const QString emoji = QStringLiteral("\U0001F600");
    EXPECT_GT(QString::compare(fullwidth, emoji), 0);
    EXPECT_LT(M::compareText(fullwidth, emoji), 0);
    EXPECT_EQ(M::dedupWinner(emoji, fullwidth), fullwidth);
    EXPECT_EQ(M::dedupWinner(fullwidth, emoji), fullwidth);
    // Canonically equivalent texts neither sort before the other: the first stays.
    EXPECT_EQ(M::compareText(u"\u00E9", u"e\u0301"), 0);
    EXPECT_EQ(M::dedupWinner(QStringLiteral("e\u0301"), QStringLiteral("\u00E9")), "e\u0301");
    EXPECT_EQ(M::dedupWinner(QStringLiteral("b"), QStringLiteral("a")), "a");
    EXPECT_EQ(M::dedupWinner(QStringLiteral("a"), QStringLiteral("ab")), "a");

    SyncItemSnapshot local = base();
    SyncItemSnapshot remote = base();
    local.originDevice = emoji;
    remote.originDevice = fullwidth;
    remote.preview = QStringLiteral("fullwidth");
    EXPECT_EQ(M::merge(local, remote).merged.preview, "fullwidth");
    EXPECT_EQ(M::merge(remote, local).merged.preview, "fullwidth");
}

TEST(SyncMergePolicy, ContentAndAssetState)
{
    const SyncItemSnapshot local = base();
    struct Case {
        const char* name;
        qint64 localState;
        qint64 remoteState;
        bool remoteLater;
        bool sameContent;
        qint64 mergedState;
        bool remoteWonContent;
    } cases[] = {
        {"remote wins other content, local 9", 9, 3, true, false, 3, true},
        {"remote wins same content, local 9", 9, 3, true, true, 9, false},
        {"local keeps same content, 2 < 5", 2, 5, false, true, 5, false},
        {"local keeps same content, remote 9", 2, 9, false, true, 2, false},
        {"local keeps same content, 5 > 2", 5, 2, false, true, 5, false},
        {"local keeps other content", 2, 5, false, false, 2, false},
    };
    for (const Case& c : cases) {
        SyncItemSnapshot l = local;
        l.assetState = c.localState;
        SyncItemSnapshot r = c.remoteLater ? later(local) : local;
        r.originDevice = QStringLiteral("device-z");  // sorts after: loses ties
        r.assetState = c.remoteState;
        if (!c.sameContent)
            r.contentHash = QStringLiteral("h2");
        const M::Resolution res = M::merge(l, r);
        EXPECT_EQ(res.merged.assetState, c.mergedState) << c.name;
        EXPECT_EQ(res.remoteWonContent, c.remoteWonContent) << c.name;
        EXPECT_EQ(res.localWon, !c.remoteLater && !c.sameContent) << c.name;
    }
}

TEST(SyncMergePolicy, ContentFieldsFromTheWinner)
{
    SyncItemSnapshot local = base();
    local.reps = {{"public.utf8-plain-text", "hello", true}};
    local.assetKey = QByteArray(32, 'k');
    local.assetByteSize = 77;
    local.thumbPNG = QByteArray("png");
    SyncItemSnapshot remote = later(local);
    remote.reps = {{"public.html", "<b>hello</b>", true}};
    remote.assetKey.reset();
    remote.assetByteSize.reset();
    remote.thumbPNG.reset();
    remote.sourceName = QStringLiteral("Mail");

    const M::Resolution r = M::merge(local, remote);
    EXPECT_EQ(r.merged.reps, remote.reps);
    EXPECT_FALSE(r.remoteWonContent);
    EXPECT_EQ(r.merged.assetKey, std::nullopt);
    EXPECT_EQ(r.merged.assetByteSize, 77);
    EXPECT_EQ(r.merged.thumbPNG, std::nullopt);
    EXPECT_EQ(r.merged.sourceName, "Mail");
    EXPECT_EQ(r.merged.clocks.content, 500);

    // Local keeps the same content while the remote asset is further along.
    SyncItemSnapshot ahead = local;
    ahead.originDevice = QStringLiteral("device-z");
    ahead.assetState = 5;
    ahead.assetKey = QByteArray(32, 'r');
    ahead.assetByteSize.reset();
    const M::Resolution kept = M::merge(local, ahead);
    EXPECT_EQ(kept.merged.assetState, 5);
    EXPECT_EQ(kept.merged.assetKey, QByteArray(32, 'r'));
    EXPECT_EQ(kept.merged.assetByteSize, 77);
}

TEST(SyncMergePolicy, LifecycleUseDatesAndRecognition)
{
    const SyncItemSnapshot local = base();
    SyncItemSnapshot deleted = later(local);
    deleted.deletedAt = 450;
    EXPECT_EQ(M::merge(local, deleted).merged.deletedAt, 450);
    EXPECT_EQ(M::merge(local, deleted).merged.clocks.lifecycle, 500);
    // Local deleted with the later clock: the mark stays.
    const M::Resolution keep = M::merge(deleted, local);
    EXPECT_EQ(keep.merged.deletedAt, 450);
    EXPECT_TRUE(keep.localWon);
    // Undeleted remotely later.
    SyncItemSnapshot undeleted = later(deleted);
    undeleted.clocks.lifecycle = 600;
    undeleted.deletedAt.reset();
    EXPECT_EQ(M::merge(deleted, undeleted).merged.deletedAt, std::nullopt);

    // Only the local use is later.
    SyncItemSnapshot used = local;
    used.lastUsedAt = 999;
    const M::Resolution r = M::merge(used, local);
    EXPECT_EQ(r, (M::Resolution{used, true, false}));

    // Earlier creation, later change.
    SyncItemSnapshot other = local;
    other.originDevice = QStringLiteral("device-z");
    other.createdAt = 50;
    other.updatedAt = 150;
    const M::Resolution dates = M::merge(local, other);
    EXPECT_EQ(dates.merged.createdAt, 50);
    EXPECT_EQ(dates.merged.updatedAt, 200);

    // Recognition.
    SyncItemSnapshot recognised = local;
    recognised.ocrStatus = 1;
    recognised.ocrText = QStringLiteral("text");
    const M::Resolution localOcr = M::merge(recognised, local);
    EXPECT_EQ(localOcr.merged.ocrStatus, 1);
    EXPECT_TRUE(localOcr.localWon);
    SyncItemSnapshot remoteOcr = recognised;
    remoteOcr.contentHash = QStringLiteral("other");
    remoteOcr.originDevice = QStringLiteral("device-z");
    const M::Resolution taken = M::merge(local, remoteOcr);
    EXPECT_EQ(taken.merged.ocrStatus, 1);
    EXPECT_EQ(taken.merged.ocrText, "text");
    EXPECT_EQ(taken.merged.contentHash, "h1");  // the content itself stays local
    // Both recognised, differing text, same content: the content winner's pair.
    SyncItemSnapshot newer = later(recognised);
    newer.ocrText = QStringLiteral("better");
    EXPECT_EQ(M::merge(recognised, newer).merged.ocrText, "better");
    EXPECT_EQ(M::merge(newer, recognised).merged.ocrText, "better");
}

// Random pairs merged on both replicas give the same winning values.
QString pick(QRandomGenerator& random, const QStringList& choices)
{
    return choices[random.bounded(int(choices.size()))];
}

SyncItemSnapshot randomSnapshot(QRandomGenerator& random, const QString& device)
{
    const auto maybe = [&](const QString& text) { return random.bounded(3) == 0 ? std::nullopt : std::optional(text); };
    const auto date = [&] { return SyncDate(random.bounded(4)); };
    const auto maybeDate = [&] { return random.bounded(2) == 0 ? std::nullopt : std::optional(date()); };
    SyncItemSnapshot s;
    s.syncUUID = QStringLiteral("8A0C3C1E-1B7B-4A32-9C52-0E9E3B1D7F10");
    s.kind = pick(random, {"text", "image"});
    s.subkind = maybe(pick(random, {"code", "link"}));
    s.sourceName = maybe(pick(random, {"Mail", "Safari"}));
    s.preview = pick(random, {"caf\u00E9", "x", "\U0001F600"});
    s.plainText = maybe(s.preview);
    s.contentHash = pick(random, {"h1", "h2"});
    s.byteSize = random.bounded(3);
    s.isSnippet = random.bounded(2) == 1;
    s.customTitle = maybe(pick(random, {"t1", "t2"}));
    s.snippetAbbreviation = maybe(QStringLiteral("sig"));
    s.ocrStatus = random.bounded(3);
    s.ocrText = maybe(pick(random, {"o1", "o2"}));
    s.createdAt = date();
    s.updatedAt = date();
    s.lastUsedAt = date();
    s.deletedAt = maybeDate();
    s.originDevice = device;
    s.clocks = {maybeDate(), maybeDate(), maybeDate()};
    s.reps = {{pick(random, {"a", "b"}), "x", true}};
    s.contentComplete = random.bounded(2) == 1;
    s.assetState = random.bounded(10);
    return s;
}

// The values of each group and of the own-rule fields that both replicas must agree on.
void expectSameWinners(const SyncItemSnapshot& x, const SyncItemSnapshot& y, const char* where)
{
    EXPECT_EQ(x.kind, y.kind) << where;
    EXPECT_EQ(x.subkind, y.subkind) << where;
    EXPECT_EQ(x.sourceName, y.sourceName) << where;
    EXPECT_EQ(x.preview, y.preview) << where;
    EXPECT_EQ(x.plainText, y.plainText) << where;
    EXPECT_EQ(x.contentHash, y.contentHash) << where;
    EXPECT_EQ(x.byteSize, y.byteSize) << where;
    EXPECT_EQ(x.reps, y.reps) << where;
    EXPECT_EQ(x.contentComplete, y.contentComplete) << where;
    EXPECT_EQ(x.isSnippet, y.isSnippet) << where;
    EXPECT_EQ(x.customTitle, y.customTitle) << where;
    EXPECT_EQ(x.snippetAbbreviation, y.snippetAbbreviation) << where;
    EXPECT_EQ(x.deletedAt, y.deletedAt) << where;
    EXPECT_EQ(x.ocrStatus, y.ocrStatus) << where;
    EXPECT_EQ(x.ocrText, y.ocrText) << where;
    EXPECT_EQ(x.createdAt, y.createdAt) << where;
    EXPECT_EQ(x.updatedAt, y.updatedAt) << where;
    EXPECT_EQ(x.lastUsedAt, y.lastUsedAt) << where;
    EXPECT_EQ(x.originDevice, y.originDevice) << where;
}

TEST(SyncMergePolicy, BothReplicasAgreeOnEveryGroup)
{
    // Devices that QString's order and code-point order sort differently.
    const QStringList devices = {"\uFF21-mac", "\U0001F600-mac", "\uE000", "\U00010000", "A", "\u00C5", "\u212B-x"};
    QRandomGenerator random(48);
    for (int round = 0; round < 10000; ++round) {
        const qsizetype i = random.bounded(int(devices.size()));
        const qsizetype j = (i + 1 + random.bounded(int(devices.size()) - 1)) % devices.size();
        const SyncItemSnapshot a = randomSnapshot(random, devices[i]);
        const SyncItemSnapshot b = randomSnapshot(random, devices[j]);
        const M::Resolution onA = M::merge(a, b);
        const M::Resolution onB = M::merge(b, a);
        const std::string where = "round " + std::to_string(round);
        expectSameWinners(onA.merged, onB.merged, where.c_str());
        for (G group : allCases<G>())
            ASSERT_NE(M::wins(a, b, group), M::wins(b, a, group)) << where;
        if (HasFailure())
            return;
    }
}

}  // namespace
