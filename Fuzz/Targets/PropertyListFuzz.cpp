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
#include <algorithm>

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

// Characters an XML 1.0 document can carry, surrogates only in pairs.
bool xmlCanCarry(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed =
            c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed)
            return false;
    }
    return true;
}

// Written texts read back exactly; only texts no XML document can carry are
// refused.
void checkWrite(const QStringList& texts)
{
    const auto written = Platform::PropertyList::writeXmlStringArray(texts);
    const bool carriable = std::all_of(texts.begin(), texts.end(), xmlCanCarry);
    require(written.has_value() == carriable, "exactly the texts an XML document cannot carry are refused");
    if (written)
        require(Platform::PropertyList::readStringArray(*written) == texts, "written texts read back unchanged");
}

}  // namespace

int fuzzPropertyList(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    checkRead(Platform::PropertyList::read(input));
    checkRead(Platform::PropertyList::readXml(input));
    checkRead(Platform::PropertyList::readBinary(input));

    if (const auto strings = Platform::PropertyList::readStringArray(input))
        checkWrite(*strings);

    // The file names the program itself puts on the clipboard, as UTF-8 and as
    // raw UTF-16 code units (lone surrogates included).
    QStringList utf8Texts, utf16Texts;
    for (const QByteArray& record : records(input)) {
        utf8Texts.append(QString::fromUtf8(record));
        utf16Texts.append(QString(reinterpret_cast<const QChar*>(record.constData()), record.size() / 2));
    }
    checkWrite(utf8Texts);
    checkWrite(utf16Texts);
    return 0;
}

}  // namespace Fuzz
