#pragma once
// The delegate of a run over a board folder of its own, and what its journal
// of accepted pins and its board hold: shared by the tests of what the
// delegate keeps of what it accepted.
#include "AppLifecycle/DelegateFixture.h"
#include "Board/BoardFolderFixture.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"
#include "TestSupport/PngBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace StiktoApp {

inline QUrl pinURL(const QString& text)
{
    return QUrl(QStringLiteral("stikto://pin?text=") + text);
}

class AcceptedPinsTest : public ::testing::Test, protected DelegateFixture {
protected:
    using Item = PendingPins::Item;

    QString boardFolder() const { return delegate().board().store().directory(); }
    StiktoAppDelegate& delegate() const { return services->delegate(); }
    // What the next run would read.
    QList<Item> journal() const
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        return PendingPins(boardFolder(), guard).load();
    }
    QStringList texts()
    {
        QStringList out;
        for (const auto& snapshot : snapshots())
            out.append(snapshot.text.value_or(QString()));
        return out;
    }
    // The stickers on the desk: a note by its text, a picture by its size.
    QStringList signs()
    {
        QStringList out;
        for (const auto& snapshot : snapshots()) {
            if (const auto* image = snapshot.payload.get<NebrikShared::PinnedImagePayload>())
                out.append(QStringLiteral("picture %1x%2").arg(image->image.width()).arg(image->image.height()));
            else
                out.append(snapshot.text.value_or(QString()));
        }
        return out;
    }
    using Answer = std::optional<RequestFailure>;
    // A request as another program makes it: the answer it is given.
    std::optional<Answer> ask(ApplicationRequest request)
    {
        auto answer = std::make_shared<std::optional<Answer>>();
        services->requests().submit(std::move(request), [answer](const Answer& given) { *answer = given; });
        deliver();
        return *answer;
    }
    QStringList boardTexts() const
    {
        QStringList out;
        const QJsonObject board =
            QJsonDocument::fromJson(TestSupport::readFile(boardFolder() + QStringLiteral("/board.json"))).object();
        for (const QJsonValue& record : board.value("stickers").toArray())
            out.append(record.toObject().value("text").toString());
        return out;
    }
    // Items an earlier run left in the journal.
    void leftInJournal(QList<Item> items) const
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        ASSERT_TRUE(PendingPins(boardFolder(), guard).accept(std::move(items)));
    }
    // A board of notes "board 0", "board 1" and so on.
    static StickerBoardDocument boardOfNotes(int count)
    {
        StickerBoardDocument board;
        for (int i = 0; i < count; ++i) {
            StickerBoardRecord note;
            note.kind = StickerBoardRecord::Kind::text;
            note.text = QStringLiteral("board %1").arg(i);
            note.frame = {double(40 + i % 30 * 10), 400, 200, 100};
            board.stickers.append(note);
        }
        return board;
    }
    // The stage the next start would read.
    static QString launchStage()
    {
        namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;
        const auto state =
            LaunchDiagnostics::SessionState::decode(TestSupport::readFile(LaunchDiagnostics::stateURL().toLocalFile()));
        return state ? state->stage : QString();
    }
    // Past the board's and the history's save delays.
    void letSavesRun()
    {
        for (int i = 0; i < 4; ++i)
            scheduler.advance(1.1);
    }
};

}  // namespace StiktoApp
