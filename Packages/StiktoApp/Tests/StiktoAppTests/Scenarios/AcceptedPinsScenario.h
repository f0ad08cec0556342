#pragma once
// The scenarios of pins accepted and then ended: the program in a home of
// its own on the test desktop, the Opens that pin, and each way of ending it.
#include "AppLifecycle/PrivateSessionBus.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace AcceptedPinsScenarios {

using TestSupport::run;
using TestSupport::waitUntil;

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 60000 * slowdown;
// A session's logout gives a few seconds.
constexpr int endsWithinMs = 5000 * slowdown;

inline QString digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

enum class Ending { quitAction, sigterm, kill9 };

inline const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::quitAction: return "QuitAction";
    case Ending::sigterm: return "Sigterm";
    case Ending::kill9: return "Kill9";
    }
    return "";
}

// One Open and what the board must then hold, each sticker as sign() names it,
// and the files of it that are gone: a start that pins them again from the
// journal keeps them waiting there.
struct Kind {
    const char* name;
    QStringList uris;
    QStringList stickers;
    QStringList gone = {};
};

// Forty pictures of odd sizes, made once for every row.
inline const QStringList& pictures()
{
    static QTemporaryDir folder;
    static const QStringList files = [] {
        QStringList made;
        for (int i = 0; i < 40; ++i) {
            const QString file = folder.path() + QStringLiteral("/picture %1.png").arg(i, 2, 10, QLatin1Char('0'));
            const QString size = QStringLiteral("%1x%2").arg(17 + i * 13 % 301).arg(9 + i * 29 % 211);
            const QString colour = QStringLiteral("rgb(%1,%2,%3)").arg(i * 6).arg(255 - i * 5).arg(i * 37 % 256);
            if (run(QStringLiteral("convert"), {"-size", size, "xc:" + colour, file}, 20000).exitCode == 0)
                made.append(file);
        }
        return made;
    }();
    return files;
}

inline QList<Kind> kinds()
{
    Kind notes{"50 notes", {}, {}};
    for (int i = 1; i <= 50; ++i) {
        notes.uris.append(QStringLiteral("stikto://pin?text=note%20%1").arg(i));
        notes.stickers.append(QStringLiteral("text:note %1").arg(i));
    }
    // Lines of letters: 3 MB of UTF-8, kept as a text file of its own.
    QString note;
    for (int line = 0; note.size() < 3 * 1000 * 1000; ++line)
        note += QStringLiteral("line %1 of a long note that someone pinned before logging out\n").arg(line);
    const Kind longNote{"a note of 3 MB",
                        {QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(note))},
                        {QStringLiteral("asset:") + digest(note.toUtf8())}};
    Kind files{"40 pictures", {}, {}};
    for (const QString& file : pictures()) {
        files.uris.append(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        files.stickers.append(QStringLiteral("path:") + file);
    }
    // Files a program removed once its Open was answered.
    const QString kept = pictures().value(17);
    Kind gone{"a picture and five files gone",
              {QUrl::fromLocalFile(kept).toString(QUrl::FullyEncoded)},
              {QStringLiteral("path:") + kept}};
    for (int i = 1; i <= 5; ++i) {
        gone.gone.append(QFileInfo(kept).absolutePath() + QStringLiteral("/gone %1.png").arg(i));
        gone.uris.append(QUrl::fromLocalFile(gone.gone.last()).toString(QUrl::FullyEncoded));
    }
    return {notes, longNote, files, gone};
}

class AcceptedPinsScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    AcceptedPinsScenario() : StiktoInItsHome(30000 * slowdown) {}

    QJsonObject json(const QString& name) const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(name))).object();
    }
    // The board's stickers in order: a note by its text (one kept apart by
    // the digest of its file), a picture by its file.
    QStringList boardStickers() const
    {
        QStringList signs;
        for (const QJsonValue& value : json(QStringLiteral("board.json")).value("stickers").toArray()) {
            const QJsonObject record = value.toObject();
            if (record.contains("path"))
                signs.append(QStringLiteral("path:") + record.value("path").toString());
            else if (record.contains("textAsset"))
                signs.append(QStringLiteral("asset:") +
                             digest(TestSupport::readFile(file("assets/" + record.value("textAsset").toString()))));
            else
                signs.append(QStringLiteral("text:") + record.value("text").toString());
        }
        return signs;
    }
    // -1 when the journal cannot be read; without the files that wait there.
    int pendingCount(const QStringList& waiting = {}) const
    {
        const auto pending =
            StiktoApp::PendingPins::entriesOf(TestSupport::readFile(file(StiktoApp::PendingPins::fileName)));
        if (!pending)
            return -1;
        return int(std::count_if(pending->cbegin(), pending->cend(), [&](const QJsonObject& entry) {
            return entry.value("kind").toString() != QLatin1String("file") ||
                   !waiting.contains(entry.value("value").toString());
        }));
    }
    QJsonArray boardRecords() const { return json(QStringLiteral("board.json")).value("stickers").toArray(); }
    // The board holds one picture, and its asset is there.
    bool holdsOnePicture() const
    {
        const QJsonArray records = boardRecords();
        if (records.size() != 1 || records[0].toObject().value("kind").toString() != QLatin1String("image"))
            return false;
        return QFileInfo::exists(file(QStringLiteral("assets/") + records[0].toObject().value("asset").toString()));
    }
    // Once the board holds it and nothing is pending, its window is shown.
    void expectOnePictureOnTheDesk(const QString& screenshot)
    {
        EXPECT_TRUE(waitUntil([&] { return holdsOnePicture() && pendingCount() == 0; }, timeoutMs))
            << QJsonDocument(boardRecords()).toJson().toStdString() << pendingCount() << " pins pending";
        ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 1; }, timeoutMs));
        StickerScenarios::screenshot(screenshot);
    }
    // xclip owns the clipboard, with a picture of ImageMagick's.
    void copyPicture(int index)
    {
        const auto copied =
            run(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-i", pictures()[index]});
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    }

    void start() { startUntilRestored(timeoutMs); }
    QDBusMessage call(const QString& method, const QVariantList& arguments)
    {
        return QDBusConnection::sessionBus().call(StiktoScenarios::applicationCall(method, arguments), QDBus::Block,
                                                  timeoutMs);
    }
    void end(Ending ending)
    {
        QElapsedTimer clock;
        clock.start();
        switch (ending) {
        case Ending::quitAction: {
            const QDBusMessage answer =
                call(QStringLiteral("ActivateAction"), {QStringLiteral("quit"), QVariantList(), QVariantMap()});
            EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
            break;
        }
        case Ending::sigterm: ::kill(pid_t(m_stikto.processId()), SIGTERM); break;
        case Ending::kill9: ::kill(pid_t(m_stikto.processId()), SIGKILL); break;
        }
        ASSERT_TRUE(m_stikto.waitForFinished(endsWithinMs)) << "still running after " << clock.elapsed() << " ms";
        if (ending != Ending::kill9) {
            EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(m_stikto.exitCode(), 0);
        }
        std::printf("ended (%s) in %lld ms\n", nameOf(ending), static_cast<long long>(clock.elapsed()));
    }
};

}  // namespace AcceptedPinsScenarios
