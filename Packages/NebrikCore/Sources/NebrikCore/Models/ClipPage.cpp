#include "NebrikCore/Models/ClipPage.h"

#include "Platform/Json/JsonCodec.h"

namespace NebrikCore {

QJsonObject ClipPage::Cursor::toJson() const
{
    return QJsonObject{
        {QStringLiteral("lastUsedAt"),
         Platform::Json::finiteNumber(Platform::Json::secondsSinceReferenceDate(lastUsedAt))},
        {QStringLiteral("id"), QJsonValue(id)},
    };
}

ClipPage::Cursor ClipPage::Cursor::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    return Cursor{Platform::Json::dateFromReferenceSeconds(reader.number(u"lastUsedAt")), reader.integer(u"id")};
}

const ClipPage& ClipPage::empty()
{
    static const ClipPage page;
    return page;
}

size_t qHash(const ClipPage::Cursor& cursor, size_t seed)
{
    return qHashMulti(seed, cursor.lastUsedAt, cursor.id);
}

size_t qHash(const ClipPage& page, size_t seed)
{
    seed = qHashRange(page.items.begin(), page.items.end(), seed);
    return qHashMulti(seed, page.next.has_value(), page.next ? qHash(*page.next) : 0);
}

}  // namespace NebrikCore
