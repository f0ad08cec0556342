// What a start says of a copy kept by the kernel: which of the journal's
// files lie on a share, and which holders are told of at all.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/AppLifecycle/StuckHolder.h"

#include <gtest/gtest.h>

namespace StuckHolder = StiktoApp::StuckHolder;
using Platform::StuckProcess::State;

namespace {

// A mount table as a machine with a home on ext4, an sshfs mount, an NFS
// mount under the home, a folder with a space mounted from a FUSE program,
// and a local disk mounted again over part of a share.
const QByteArray mountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:40 / /home/ann/remote rw,nosuid,nodev shared:9 - fuse.sshfs ann@host:/srv rw,user_id=1000\n"
    "31 22 0:41 / /home/ann/nfs rw shared:10 - nfs4 server:/export rw,vers=4.2\n"
    "32 22 0:42 / /home/ann/My\\040Share rw - fuse stalled rw,user_id=1000\n"
    "33 31 8:2 / /home/ann/nfs/local rw - ext4 /dev/sdb1 rw\n"
    "34 22 0:43 / /run/user/1000 rw - tmpfs tmpfs rw\n";

QByteArray journal(const QList<std::pair<const char*, QString>>& pins)
{
    QByteArray list = R"({"version":1,"pins":[)";
    int id = 1;
    for (const auto& [kind, value] : pins) {
        if (id > 1)
            list += ',';
        list += QStringLiteral(R"({"id":"{00000000-0000-0000-0000-%1}","kind":"%2","value":"%3"})")
                    .arg(id++, 12, 10, QLatin1Char('0'))
                    .arg(QLatin1String(kind), value)
                    .toUtf8();
    }
    return list + "]}\n";
}

TEST(StuckHolder, NamesTheJournalsFilesThatLieOnAShare)
{
    const QByteArray pins = journal({
        {"file", QStringLiteral("/home/ann/remote/shot.png")},
        {"file", QStringLiteral("/home/ann/Pictures/local.png")},
        {"file", QStringLiteral("/home/ann/nfs/deep/scan.png")},
        {"file", QStringLiteral("/home/ann/nfs/local/scan.png")},
        {"file", QStringLiteral("/home/ann/My Share/stalled.png")},
        // A folder beside the mount whose name begins like it is no share.
        {"file", QStringLiteral("/home/ann/remote-old/shot.png")},
        {"file", QStringLiteral("/run/user/1000/tmp.png")},
        {"url", QStringLiteral("file:///home/ann/remote/url.png")},
        {"text", QStringLiteral("/home/ann/remote/text.png")},
        // The same file twice is named once.
        {"file", QStringLiteral("/home/ann/remote/shot.png")},
    });
    EXPECT_EQ(StuckHolder::filesOnShares(pins, mountInfo),
              (QStringList{QStringLiteral("/home/ann/remote/shot.png"), QStringLiteral("/home/ann/nfs/deep/scan.png"),
                           QStringLiteral("/home/ann/My Share/stalled.png")}));
    EXPECT_TRUE(StuckHolder::filesOnShares("not a journal", mountInfo).isEmpty());
    EXPECT_TRUE(StuckHolder::filesOnShares(pins, {}).isEmpty());
}

// Only a holder that can no longer answer is told of: one that has ended at
// once, one waiting in the kernel only once a request to it went unanswered
// (a copy whose worker waits on a share still answers).
TEST(StuckHolder, TellsOfAHolderThatCannotAnswer)
{
    using NebrikShared::L;
    const QStringList share{QStringLiteral("/mnt/share/a.png")};
    struct Case {
        State state;
        bool noAnswer;
        QStringList shares;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {State::ended, false, share, L(QStringLiteral("stikto.launch.holderEndedOnShare"), "77", share[0])},
        {State::ended, true, {}, L(QStringLiteral("stikto.launch.holderEnded"), "77")},
        {State::waitingInKernel, true, share, L(QStringLiteral("stikto.launch.holderStuckOnShare"), "77", share[0])},
        {State::waitingInKernel, true, {}, L(QStringLiteral("stikto.launch.holderStuck"), "77")},
        {State::waitingInKernel, false, share, std::nullopt},
        {State::running, true, share, std::nullopt},
        {State::gone, true, share, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state) * 10 + int(c.noAnswer));
        EXPECT_EQ(StuckHolder::message(77, c.state, c.noAnswer, c.shares), c.expected);
    }
    const std::optional<QString> many =
        StuckHolder::message(77, State::ended, false,
                             {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"), QStringLiteral("/d")});
    ASSERT_TRUE(many);
    EXPECT_TRUE(many->contains(QStringLiteral("/a, /b, /c"))) << many->toStdString();
    EXPECT_FALSE(many->contains(QStringLiteral("/d"))) << many->toStdString();
}

}  // namespace
