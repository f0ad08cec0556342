#include "StiktoApp/Board/KeptPictureCards.h"

#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Files/AtomicFile.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/StickerBoardRestore.h"
#include "StiktoApp/Board/StickerPictureCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <utility>

namespace StiktoApp {

namespace {

constexpr int version = 1;

}  // namespace

QByteArray KeptPictureCards::Kept::encode() const
{
    QJsonObject object{{QStringLiteral("version"), version},
                       {QStringLiteral("cards"), QJsonArray::fromStringList(cards)}};
    if (!earlyEnds.isEmpty()) {
        QJsonObject pictures;
        for (auto it = earlyEnds.cbegin(); it != earlyEnds.cend(); ++it)
            pictures.insert(it.key(), it.value());
        object.insert(QStringLiteral("earlyEnds"),
                      QJsonObject{{QStringLiteral("countedIn"), countedIn}, {QStringLiteral("pictures"), pictures}});
    }
    return QJsonDocument(object).toJson();
}

KeptPictureCards::Kept KeptPictureCards::Kept::decode(const QByteArray& data)
{
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    Kept kept;
    if (object.value(u"version").toInt() != version)
        return kept;
    for (const QJsonValue& card : object.value(u"cards").toArray())
        if (card.isString() && !kept.cards.contains(card.toString()))
            kept.cards.append(card.toString());
    const QJsonObject early = object.value(u"earlyEnds").toObject();
    const QJsonObject pictures = early.value(u"pictures").toObject();
    for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it)
        if (const int times = it.value().toInt(); times > 0)
            kept.earlyEnds.insert(it.key(), times);
    if (!kept.earlyEnds.isEmpty())
        kept.countedIn = early.value(u"countedIn").toString();
    return kept;
}

KeptPictureCards::Kept KeptPictureCards::next(const Kept& before, const RunEvidence& previous, const QString& thisRun,
                                              const Board& board, QStringList* carded)
{
    const QSet<QString> onBoard(board.pictures.cbegin(), board.pictures.cend());
    Kept after;
    for (const QString& card : before.cards)
        if (onBoard.contains(card))
            after.cards.append(card);
    const auto card = [&](const QString& name) {
        if (after.cards.contains(name))
            return;
        after.cards.append(name);
        if (carded)
            carded->append(name);
    };
    if (previous.ending == RunEvidence::Ending::crashed) {
        for (const QString& name : board.named)
            card(name);
    } else if (previous.ending == RunEvidence::Ending::early) {
        // The counts go on only from the run that ended: they were made at its start.
        const bool inARow = !previous.run.isEmpty() && before.countedIn == previous.run;
        for (const QString& name : board.named) {
            const int times = (inARow ? before.earlyEnds.value(name) : 0) + 1;
            if (times >= RunEvidence::endsInARow)
                card(name);
            else if (!after.cards.contains(name))
                after.earlyEnds.insert(name, times);
        }
        if (!after.earlyEnds.isEmpty())
            after.countedIn = thisRun;
    }
    return after;
}

KeptPictureCards::KeptPictureCards(const QString& boardDirectory, std::shared_ptr<BoardFileGuard> guard)
    : m_path(boardDirectory.isEmpty() ? QString() : boardDirectory + u'/' + QLatin1String(fileName))
    , m_guard(std::move(guard))
{}

void KeptPictureCards::take(const RunEvidence& previous, const QString& thisRun, const QList<StickerBoardRecord>& board)
{
    if (m_path.isEmpty())
        return;
    // As every file of the folder: only a plain file of ours is read.
    const std::optional<QByteArray> bytes = m_guard ? m_guard->read(m_path, maximumFileBytes) : std::nullopt;
    const Kept before = bytes ? Kept::decode(*bytes) : Kept();
    Board pictures;
    for (const StickerBoardRecord& record : board) {
        if (!StickerPictureCard::isPicture(record))
            continue;
        const QString name = StickerBoardRestore::pictureName(record);
        if (pictures.pictures.contains(name))
            continue;
        pictures.pictures.append(name);
        if (StickerBoardRestore::namesPicture(previous.stage, record))
            pictures.named.append(name);
    }
    QStringList carded;
    m_kept = next(before, previous, thisRun, pictures, &carded);
    if (m_guard)
        for (const QString& name : carded)
            m_guard->log((previous.ending == RunEvidence::Ending::crashed
                              ? QStringLiteral("the previous run crashed showing the picture ")
                              : QStringLiteral("%1 runs in a row ended early showing the picture ")
                                    .arg(RunEvidence::endsInARow)) +
                         name + QStringLiteral(": it comes back as a card until it is shown"));
    if (m_kept != before)
        write();
}

bool KeptPictureCards::holds(const StickerBoardRecord& record) const
{
    return !m_kept.cards.isEmpty() && StickerPictureCard::isPicture(record) &&
           m_kept.cards.contains(StickerBoardRestore::pictureName(record));
}

void KeptPictureCards::shown(const StickerBoardRecord& record)
{
    if (m_kept.cards.removeAll(StickerBoardRestore::pictureName(record)) > 0)
        write();
}

void KeptPictureCards::write()
{
    // A copy that may not write keeps nothing: evidence alone makes its cards.
    if (m_path.isEmpty() || (m_guard && !m_guard->ensureLock()))
        return;
    QString error;
    if (!Platform::AtomicFile::write(m_path, m_kept.encode(), &error) && m_guard)
        m_guard->log(QStringLiteral("which pictures come back as cards cannot be kept: ") + error);
}

}  // namespace StiktoApp
