#include "StiktoApp/Pinning/SetAside/SetAsidePins.h"

#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

namespace StiktoApp {

namespace {

using NebrikShared::L;
using NebrikShared::LPlural;
using Kind = PendingPins::Item::Kind;
using Reason = PendingPins::SetAsideReason;

// The first line that holds anything, on one line, cut to a row's width.
QString firstWords(const QString& text)
{
    QString line;
    for (const QStringView one : QStringView(text).split(u'\n')) {
        line = one.toString().simplified();
        if (!line.isEmpty())
            break;
    }
    if (line.size() > SetAsidePins::excerptChars)
        line = line.left(SetAsidePins::excerptChars - 1) + QChar(0x2026);
    return line;
}

// The start of a value kept in a file of its own: a row shows no more.
std::optional<QString> valueStart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(SetAsidePins::excerptReadBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // A character cut at the end is left out.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return QString(decode(bytes));
}

QString excerptOfOffer(const QString& value)
{
    QString text;
    bool picture = false;
    for (const QJsonValue& one : QJsonDocument::fromJson(value.toUtf8()).array()) {
        try {
            const NebrikCore::Representation representation = NebrikCore::Representation::fromJson(one);
            if (representation.uti == NebrikCore::UTI::plainText && text.isEmpty())
                text = QString::fromUtf8(representation.data);
            else if (NebrikCore::UTI::isImage(representation.uti) || representation.uti.startsWith(u"image/"))
                picture = true;
        } catch (const Platform::Json::DecodingError&) {}
    }
    if (!text.isEmpty())
        return firstWords(text);
    return picture ? L("stikto.setAside.row.picture") : L("stikto.setAside.row.offer");
}

QString excerptOfRecord(const QString& value)
{
    try {
        const StickerBoardRecord record =
            StickerBoardRecord::fromJson(QJsonDocument::fromJson(value.toUtf8()).object());
        for (const std::optional<QString>& words : {record.text, record.title, record.path, record.url})
            if (words && !firstWords(*words).isEmpty())
                return firstWords(*words);
        if (record.kind == StickerBoardRecord::Kind::image)
            return L("stikto.setAside.row.picture");
    } catch (const Platform::Json::DecodingError&) {}
    return L("stikto.setAside.row.history");
}

}  // namespace

QString SetAsidePins::excerpt(const PendingPins::Item& item)
{
    QString value = item.value;
    if (!item.valueFile.isEmpty()) {
        // An offer or a record is JSON: its start alone says nothing.
        if (item.kind == Kind::offer)
            return L("stikto.setAside.row.offer");
        if (item.kind == Kind::record)
            return L("stikto.setAside.row.history");
        const std::optional<QString> start = valueStart(item.valueFile);
        if (!start)
            return L("stikto.setAside.row.unreadable");
        value = *start;
    }
    switch (item.kind) {
    case Kind::url:
        if (const std::optional<StiktoURLCommand> command = StiktoURLCommand::parse(QUrl(value))) {
            if (const auto* text = command->as<StiktoURLCommand::PinText>())
                return firstWords(text->text);
            if (const auto* page = command->as<StiktoURLCommand::PinWebPage>())
                return firstWords(page->url.toDisplayString());
        }
        return firstWords(value);
    case Kind::file:
    case Kind::text: return firstWords(value);
    case Kind::offer: return excerptOfOffer(value);
    case Kind::record: return excerptOfRecord(value);
    }
    return firstWords(value);
}

QString SetAsidePins::Notice::text() const
{
    QStringList sentences;
    if (ended - again > 0)
        sentences.append(LPlural(QStringLiteral("stikto.setAside.notice.crashed"), ended - again));
    if (again > 0)
        sentences.append(LPlural(QStringLiteral("stikto.setAside.notice.crashedAgain"), again));
    if (ended > 0)
        sentences.append(LPlural(QStringLiteral("stikto.setAside.notice.kept"), ended));
    if (unread > 0)
        sentences.append(LPlural(QStringLiteral("stikto.setAside.notice.unread"), unread));
    if (undecodable > 0)
        sentences.append(LPlural(QStringLiteral("stikto.setAside.notice.undecodable"), undecodable));
    if (unread + undecodable > 0)
        sentences.append(LPlural(QStringLiteral("stikto.setAside.notice.discard"), unread + undecodable));
    return sentences.join(u' ');
}

SetAsidePins::SetAsidePins(PinIntake& intake) : m_intake(intake) {}

void SetAsidePins::refresh()
{
    // One that cannot be read lists nothing: the guard set it aside and told the person.
    const std::optional<QList<PendingPins::AsideItem>> aside = m_intake.journal().asideItems();
    QList<Row> rows;
    QList<PendingPins::Item> items;
    QList<QUuid> untold;
    for (const PendingPins::AsideItem& entry : aside ? *aside : QList<PendingPins::AsideItem>()) {
        // A value kept in the list itself is there whatever the reason: an
        // earlier build set a picture no decoder read aside as unreadable.
        Reason reason = entry.reason;
        if (reason == Reason::valueUnreadable && entry.item.valueFile.isEmpty() && !entry.item.value.isEmpty())
            reason = Reason::pictureUndecodable;
        const bool readable =
            reason != Reason::valueUnreadable ||
            (!entry.item.valueFile.isEmpty() && QFile(entry.item.valueFile).open(QIODevice::ReadOnly));
        rows.append({entry.item.id, entry.item.kind, excerpt(entry.item), reason, entry.times, readable});
        items.append(entry.item);
        if (!entry.told)
            untold.append(entry.item.id);
    }
    const bool changed = rows != m_rows || untold != m_untold;
    m_rows = std::move(rows);
    m_items = std::move(items);
    m_untold = std::move(untold);
    if (changed && onChanged)
        onChanged();
}

std::optional<SetAsidePins::Notice> SetAsidePins::notice(const QSet<QUuid>& leftOut) const
{
    QSet<QUuid> untold(m_untold.cbegin(), m_untold.cend());
    untold.subtract(leftOut);
    if (untold.isEmpty())
        return std::nullopt;
    Notice notice;
    for (const Row& row : m_rows) {
        if (!untold.contains(row.id))
            continue;
        notice.ids.append(row.id);
        switch (row.reason) {
        case Reason::pinningEndedTheProgram:
            ++notice.ended;
            notice.again += row.times > 1 ? 1 : 0;
            notice.endedIds.append(row.id);
            break;
        case Reason::valueUnreadable:
            ++notice.unread;
            notice.unreadIds.append(row.id);
            break;
        case Reason::pictureUndecodable:
            ++notice.undecodable;
            notice.undecodableIds.append(row.id);
            break;
        }
    }
    return notice;
}

void SetAsidePins::told(const Notice& notice)
{
    m_intake.journal().markTold(notice.ids);
    refresh();
}

std::optional<PendingPins::Item> SetAsidePins::item(const QUuid& id) const
{
    for (const PendingPins::Item& item : m_items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

QList<QUuid> SetAsidePins::listed(const QList<QUuid>& ids) const
{
    QSet<QUuid> rows;
    for (const Row& row : m_rows)
        rows.insert(row.id);
    QList<QUuid> kept = ids;
    kept.removeIf([&](const QUuid& id) { return !rows.contains(id); });
    return kept;
}

std::optional<PinIntake::NotKept> SetAsidePins::pinAgain(const QList<QUuid>& ids)
{
    QSet<QUuid> unreadable;
    for (const Row& row : std::as_const(m_rows))
        if (!row.isReadable())
            unreadable.insert(row.id);
    QList<QUuid> readable = ids;
    readable.removeIf([&](const QUuid& id) { return unreadable.contains(id); });
    if (readable.isEmpty())
        return std::nullopt;
    std::optional<PinIntake::NotKept> notKept = m_intake.takeBack(readable);
    refresh();
    return notKept;
}

bool SetAsidePins::discard(const QList<QUuid>& ids)
{
    const bool written = m_intake.journal().discard(ids);
    refresh();
    return written;
}

}  // namespace StiktoApp
