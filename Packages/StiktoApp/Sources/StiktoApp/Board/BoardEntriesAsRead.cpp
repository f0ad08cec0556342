#include "StiktoApp/Board/BoardEntriesAsRead.h"

#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardStore.h"

#include <QJsonObject>

namespace StiktoApp {

void BoardEntriesAsRead::take(const StickerBoardDocument& document)
{
    m_unreadable = document.unreadable;
    m_waiting = document.waiting;
    m_waitingIDs.clear();
    for (qsizetype i = 0; i < m_waiting.size(); ++i)
        m_waitingIDs.append(QUuid::createUuid());
}

void BoardEntriesAsRead::keepWaiting(const QJsonValue& entry)
{
    m_waiting.append(entry);
    m_waitingIDs.append(QUuid::createUuid());
}

QList<WaitingSticker> BoardEntriesAsRead::waitingStickers(const StickerBoardStore& store) const
{
    using Reason = WaitingSticker::Reason;
    QList<WaitingSticker> waiting;
    for (qsizetype i = 0; i < m_waiting.size() && i < m_waitingIDs.size(); ++i) {
        WaitingSticker each;
        each.id = m_waitingIDs[i];
        try {
            each.record = StickerBoardRecord::fromJson(m_waiting[i]);
        } catch (const Platform::Json::DecodingError&) {
            continue;
        }
        if (each.record.textAsset && !each.record.text) {
            each.reason = Reason::textUnread;
        } else if (const std::optional<QString> file = store.fileAway(each.record)) {
            each.reason = Reason::fileMissing;
            each.file = *file;
        }
        waiting.append(std::move(each));
    }
    return waiting;
}

bool BoardEntriesAsRead::drop(const QUuid& id)
{
    const qsizetype index = m_waitingIDs.indexOf(id);
    if (index < 0 || index >= m_waiting.size())
        return false;
    m_waiting.removeAt(index);
    m_waitingIDs.removeAt(index);
    return true;
}

QSet<QString> BoardEntriesAsRead::assets() const
{
    // An entry this build cannot read may still name its picture or text the
    // way readable ones do: that file is not ours to delete. An entry waiting
    // for its text names the file that is to bring it back.
    QSet<QString> assets;
    for (const QList<QJsonValue>* entries : {&m_unreadable, &m_waiting})
        for (const QJsonValue& entry : *entries)
            for (const QString& key : {QStringLiteral("asset"), QStringLiteral("textAsset")})
                if (const QJsonValue asset = entry.toObject().value(key); asset.isString())
                    assets.insert(asset.toString());
    return assets;
}

QSet<QString> BoardEntriesAsRead::paths() const
{
    // The files they name: what brings them back.
    QSet<QString> paths;
    for (const QList<QJsonValue>* entries : {&m_waiting, &m_unreadable})
        for (const QJsonValue& entry : *entries)
            if (const QJsonValue path = entry.toObject().value(QStringLiteral("path")); path.isString())
                paths.insert(path.toString());
    return paths;
}

}  // namespace StiktoApp
