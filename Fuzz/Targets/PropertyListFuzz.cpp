// Property lists from the clipboard: the input read as a whole list in either
// form, and as texts that are written and read back.
#include "Platform/PropertyList/PropertyList.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

namespace Fuzz {

namespace {

// Only the types the reader promises, dates valid and in UTC.
bool holdsPromisedTypes(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QByteArray: return true;
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        const bool utc =
            date.timeSpec() == Qt::UTC || (date.timeSpec() == Qt::TimeZone && date.timeZone() == QTimeZone::utc());
        return date.isValid() && utc;
    }
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList())
            if (!holdsPromisedTypes(element))
                return false;
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            if (!holdsPromisedTypes(it.value()))
                return false;
        return true;
    }
    default: return false;
    }
}

void checkRead(const std::optional<QVariant>& value)
{
    if (value)
        require(holdsPromisedTypes(*value), "a property list reads as the promised value types");
}

}  // namespace

int fuzzPropertyList(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    checkRead(Platform::PropertyList::read(input));
    checkRead(Platform::PropertyList::readXml(input));
    checkRead(Platform::PropertyList::readBinary(input));

    if (const auto strings = Platform::PropertyList::readStringArray(input)) {
        const QByteArray written = Platform::PropertyList::writeXmlStringArray(*strings);
        require(Platform::PropertyList::readStringArray(written) == strings,
                "texts read from a list are written and read back unchanged");
    }

    // The file names the program itself puts on the clipboard.
    QStringList texts;
    for (const QByteArray& record : records(input))
        texts.append(QString::fromUtf8(record));
    const QByteArray written = Platform::PropertyList::writeXmlStringArray(texts);
    require(Platform::PropertyList::readStringArray(written) == texts, "written texts read back unchanged");
    return 0;
}

}  // namespace Fuzz
