#include "NebrikCore/Models/SyncFields.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <stdexcept>

namespace NebrikCore {

namespace {

// Sorted, as the clock text writes them.
constexpr std::pair<char16_t, SyncFieldGroup> kKeys[] = {
    {u'c', SyncFieldGroup::content},
    {u'l', SyncFieldGroup::lifecycle},
    {u'm', SyncFieldGroup::metadata},
};

std::optional<SyncDate>& field(SyncClocks& clocks, SyncFieldGroup group)
{
    switch (group) {
    case SyncFieldGroup::content: return clocks.content;
    case SyncFieldGroup::metadata: return clocks.metadata;
    case SyncFieldGroup::lifecycle: break;
    }
    return clocks.lifecycle;
}

}  // namespace

SyncDate syncDate(const QDateTime& instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime dateTime(SyncDate date)
{
    const double msecs = std::round(date * 1000.0);
    // Beyond what QDateTime holds (and NaN): no date.
    if (!(std::abs(msecs) < 8.0e15))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}

std::optional<SyncDate> SyncClocks::clock(SyncFieldGroup group) const
{
    return field(const_cast<SyncClocks&>(*this), group);
}

SyncClocks SyncClocks::bumping(SyncFieldGroup group, SyncDate date) const
{
    SyncClocks copy = *this;
    field(copy, group) = date;
    return copy;
}

std::optional<QString> SyncClocks::encoded() const
{
    QJsonObject object;
    for (const auto& [key, group] : kKeys)
        if (const std::optional<SyncDate> value = clock(group))
            object.insert(QString(QChar(key)), *value);
    if (object.isEmpty())
        return std::nullopt;
    try {
        return QString::fromUtf8(Platform::Json::write(object));
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

SyncClocks SyncClocks::decode(const std::optional<QString>& text)
{
    // Text with a lone surrogate has no lossless UTF-8 form.
    if (!text || !QStringView(*text).isValidUtf16())
        return {};
    QJsonValue document;
    try {
        document = Platform::Json::parse(text->toUtf8());
    } catch (const Platform::Json::DecodingError&) {
        return {};
    }
    if (!document.isObject())
        return {};
    const QJsonObject object = document.toObject();
    SyncClocks clocks;
    for (const auto& [key, group] : kKeys) {
        const QJsonValue value = object.value(QString(QChar(key)));
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isDouble())
            return {};
        field(clocks, group) = value.toDouble();
    }
    return clocks;
}

size_t qHash(const SyncClocks& clocks, size_t seed)
{
    for (const std::optional<SyncDate>& clock : {clocks.content, clocks.metadata, clocks.lifecycle})
        seed = clock ? qHashMulti(seed, true, *clock) : qHashMulti(seed, false);
    return seed;
}

}  // namespace NebrikCore
