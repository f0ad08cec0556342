#include "Platform/PropertyList/PropertyList.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Platform::PropertyList {

namespace {

constexpr int kMaxDepth = 512;
// A binary list may hold at most this many objects; more is no clipboard payload.
constexpr quint64 kMaxObjects = 1u << 22;
// Objects may be shared, so a small list can describe a huge tree: the number of
// values produced in all is bounded too.
constexpr quint64 kMaxValuesProduced = 1u << 22;

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
        return QDateTime();
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

// Optional sign, then decimal digits or 0x and hexadecimal digits.
std::optional<qint64> parseInteger(QByteArrayView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (negative) {
        if (magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            return std::nullopt;
        return qint64(0 - magnitude);
    }
    if (magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(magnitude);
}

std::optional<double> parseReal(QByteArrayView text)
{
    text = text.trimmed();
    if (!text.isEmpty() && text.front() == '+')
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// ---- XML ----------------------------------------------------------------

class XmlParser {
public:
    explicit XmlParser(const QByteArray& data) : m_reader(data) {}

    std::optional<QVariant> parse()
    {
        if (!m_reader.readNextStartElement())
            return std::nullopt;
        std::optional<QVariant> result;
        if (m_reader.name() == u"plist") {
            if (!m_reader.readNextStartElement())
                return std::nullopt;
            result = value(0);
            if (!result || m_reader.readNextStartElement())
                return std::nullopt;  // exactly one value inside <plist>
        } else {
            result = value(0);
        }
        // Nothing but the end of the document may follow.
        while (!m_reader.atEnd()) {
            m_reader.readNext();
            if (m_reader.isStartElement())
                return std::nullopt;
        }
        if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return std::nullopt;
        return result;
    }

private:
    // Called with the reader on a start element; leaves it on the matching end.
    std::optional<QVariant> value(int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        const QStringView name = m_reader.name();
        if (name == u"array") {
            QVariantList list;
            while (m_reader.readNextStartElement()) {
                auto element = value(depth + 1);
                if (!element)
                    return std::nullopt;
                list.append(*element);
            }
            return checked(QVariant(list));
        }
        if (name == u"dict") {
            QVariantMap map;
            while (m_reader.readNextStartElement()) {
                if (m_reader.name() != u"key")
                    return std::nullopt;
                const QString key = m_reader.readElementText();
                if (m_reader.hasError() || !m_reader.readNextStartElement())
                    return std::nullopt;
                auto element = value(depth + 1);
                if (!element)
                    return std::nullopt;
                map.insert(key, *element);
            }
            return checked(QVariant(map));
        }
        if (name == u"true" || name == u"false") {
            const bool flag = name == u"true";
            m_reader.readElementText();
            return checked(QVariant(flag));
        }
        const QString text = m_reader.readElementText();
        if (m_reader.hasError())
            return std::nullopt;
        if (name == u"string")
            return QVariant(text);
        if (name == u"integer") {
            const auto number = parseInteger(text.toUtf8());
            return number ? std::optional<QVariant>(QVariant(*number)) : std::nullopt;
        }
        if (name == u"real") {
            const auto number = parseReal(text.toUtf8());
            return number ? std::optional<QVariant>(QVariant(*number)) : std::nullopt;
        }
        if (name == u"data") {
            QByteArray base64 = text.toLatin1();
            base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return std::nullopt;
            return QVariant(*decoded);
        }
        if (name == u"date") {
            QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!date.isValid())
                return std::nullopt;
            return QVariant(date.toUTC());
        }
        return std::nullopt;
    }

    std::optional<QVariant> checked(QVariant value) const
    {
        if (m_reader.hasError())
            return std::nullopt;
        return value;
    }

    QXmlStreamReader m_reader;
};

// ---- binary ---------------------------------------------------------------

class BinaryParser {
public:
    explicit BinaryParser(const QByteArray& data) : m_data(data) {}

    std::optional<QVariant> parse()
    {
        const qsizetype size = m_data.size();
        if (size < 8 + 32 || std::memcmp(m_data.constData(), "bplist00", 8) != 0)
            return std::nullopt;
        const qsizetype trailer = size - 32;
        m_offsetSize = quint8(m_data[trailer + 6]);
        m_refSize = quint8(m_data[trailer + 7]);
        const quint64 objectCount = unsignedAt(trailer + 8, 8);
        const quint64 top = unsignedAt(trailer + 16, 8);
        const quint64 tableOffset = unsignedAt(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return std::nullopt;
        if (objectCount == 0 || objectCount > kMaxObjects || top >= objectCount)
            return std::nullopt;
        if (tableOffset < 8 || tableOffset > quint64(trailer) ||
            objectCount * m_offsetSize > quint64(trailer) - tableOffset)
            return std::nullopt;
        m_offsets.resize(objectCount);
        for (quint64 i = 0; i < objectCount; ++i) {
            const quint64 offset = unsignedAt(qsizetype(tableOffset + i * m_offsetSize), m_offsetSize);
            if (offset < 8 || offset >= tableOffset)
                return std::nullopt;
            m_offsets[i] = offset;
        }
        m_tableOffset = tableOffset;
        m_onPath.assign(objectCount, false);
        return object(top, 0);
    }

private:
    quint64 unsignedAt(qsizetype position, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(m_data[position + i]);
        return value;
    }

    // Bytes [position, position + length) must lie within the object area.
    bool fits(quint64 position, quint64 length) const
    {
        return position <= m_tableOffset && length <= m_tableOffset - position;
    }

    // The length that follows a marker whose low nibble is 0xF: an integer object.
    std::optional<quint64> extendedCount(quint64& position) const
    {
        if (!fits(position, 1))
            return std::nullopt;
        const quint8 marker = quint8(m_data[qsizetype(position)]);
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return std::nullopt;
        const int width = 1 << (marker & 0x0F);
        if (!fits(position + 1, quint64(width)))
            return std::nullopt;
        const quint64 count = unsignedAt(qsizetype(position + 1), width);
        position += 1 + quint64(width);
        return count;
    }

    // The element count of a data, string or collection object: the low nibble,
    // or an integer object after the marker when the nibble is 0xF.
    std::optional<quint64> objectCount(quint8 low, quint64& position) const
    {
        if (low != 0x0F)
            return low;
        return extendedCount(position);
    }

    std::optional<QVariant> object(quint64 index, int depth)
    {
        if (index >= m_offsets.size() || depth > kMaxDepth || m_onPath[index])
            return std::nullopt;  // a reference cycle, or too deep
        if (++m_produced > kMaxValuesProduced)
            return std::nullopt;
        quint64 position = m_offsets[index];
        const quint8 marker = quint8(m_data[qsizetype(position)]);
        ++position;
        const quint8 high = marker >> 4;
        const quint8 low = marker & 0x0F;

        switch (high) {
        case 0x0:
            if (marker == 0x08)
                return QVariant(false);
            if (marker == 0x09)
                return QVariant(true);
            return std::nullopt;  // null and fill bytes are no values here
        case 0x1: {
            if (low > 4)
                return std::nullopt;
            const int width = 1 << low;
            if (!fits(position, quint64(width)))
                return std::nullopt;
            if (width == 16) {
                // 128-bit integers: only values that fit 64 bits are accepted.
                const quint64 upper = unsignedAt(qsizetype(position), 8);
                const quint64 lower = unsignedAt(qsizetype(position + 8), 8);
                const bool fitsSigned = (upper == 0 && lower <= quint64(std::numeric_limits<qint64>::max())) ||
                                        (upper == ~quint64(0) && lower > quint64(std::numeric_limits<qint64>::max()));
                if (!fitsSigned)
                    return std::nullopt;
                return QVariant(qint64(lower));
            }
            const quint64 raw = unsignedAt(qsizetype(position), width);
            if (width == 8)
                return QVariant(qint64(raw));  // eight bytes are two's complement
            return QVariant(qint64(raw));      // shorter widths are unsigned
        }
        case 0x2: {
            if (low == 2 && fits(position, 4)) {
                const quint32 bits = quint32(unsignedAt(qsizetype(position), 4));
                float value;
                std::memcpy(&value, &bits, 4);
                return QVariant(double(value));
            }
            if (low == 3 && fits(position, 8)) {
                const quint64 bits = unsignedAt(qsizetype(position), 8);
                double value;
                std::memcpy(&value, &bits, 8);
                return QVariant(value);
            }
            return std::nullopt;
        }
        case 0x3: {
            if (marker != 0x33 || !fits(position, 8))
                return std::nullopt;
            const quint64 bits = unsignedAt(qsizetype(position), 8);
            double seconds;
            std::memcpy(&seconds, &bits, 8);
            const QDateTime date = dateFromReferenceSeconds(seconds);
            if (!date.isValid())
                return std::nullopt;
            return QVariant(date);
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const auto counted = objectCount(low, position);
            if (!counted)
                return std::nullopt;
            const quint64 count = *counted;
            const quint64 unit = high == 0x6 ? 2 : 1;
            if (count > m_tableOffset || !fits(position, count * unit))
                return std::nullopt;
            const char* bytes = m_data.constData() + position;
            if (high == 0x4)
                return QVariant(QByteArray(bytes, qsizetype(count)));
            if (high == 0x5) {
                for (quint64 i = 0; i < count; ++i)
                    if (quint8(bytes[i]) > 0x7F)
                        return std::nullopt;
                return QVariant(QString::fromLatin1(bytes, qsizetype(count)));
            }
            QString text(qsizetype(count), Qt::Uninitialized);
            for (quint64 i = 0; i < count; ++i)
                text[qsizetype(i)] = QChar(char16_t((quint8(bytes[2 * i]) << 8) | quint8(bytes[2 * i + 1])));
            return QVariant(text);
        }
        case 0x8:
            // Archiver object references: read as their number.
            if (!fits(position, quint64(low) + 1))
                return std::nullopt;
            return QVariant(qint64(unsignedAt(qsizetype(position), low + 1)));
        case 0xA:
        case 0xC:
        case 0xD: {
            const auto counted = objectCount(low, position);
            if (!counted)
                return std::nullopt;
            const quint64 count = *counted;
            const quint64 refs = high == 0xD ? count * 2 : count;
            if (count > m_offsets.size() || !fits(position, refs * m_refSize))
                return std::nullopt;
            m_onPath[index] = true;
            std::optional<QVariant> result;
            if (high == 0xD) {
                QVariantMap map;
                bool ok = true;
                for (quint64 i = 0; i < count && ok; ++i) {
                    const quint64 keyRef = unsignedAt(qsizetype(position + i * m_refSize), m_refSize);
                    const quint64 valueRef = unsignedAt(qsizetype(position + (count + i) * m_refSize), m_refSize);
                    const auto key = object(keyRef, depth + 1);
                    const auto value =
                        key && key->typeId() == QMetaType::QString ? object(valueRef, depth + 1) : std::nullopt;
                    if (!value)
                        ok = false;
                    else
                        map.insert(key->toString(), *value);
                }
                if (ok)
                    result = QVariant(map);
            } else {
                QVariantList list;
                bool ok = true;
                for (quint64 i = 0; i < count && ok; ++i) {
                    const auto element = object(unsignedAt(qsizetype(position + i * m_refSize), m_refSize), depth + 1);
                    if (!element)
                        ok = false;
                    else
                        list.append(*element);
                }
                if (ok)
                    result = QVariant(list);
            }
            m_onPath[index] = false;
            return result;
        }
        default: return std::nullopt;
        }
    }

    const QByteArray& m_data;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_tableOffset = 0;
    std::vector<quint64> m_offsets;
    std::vector<bool> m_onPath;
    quint64 m_produced = 0;
};

}  // namespace

std::optional<QVariant> readXml(const QByteArray& data)
{
    return XmlParser(data).parse();
}

std::optional<QVariant> readBinary(const QByteArray& data)
{
    return BinaryParser(data).parse();
}

std::optional<QVariant> read(const QByteArray& data)
{
    if (data.startsWith("bplist"))
        return readBinary(data);
    return readXml(data);
}

std::optional<QStringList> readStringArray(const QByteArray& data)
{
    const auto value = read(data);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant& element : value->toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

QByteArray writeXmlStringArray(const QStringList& strings)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement("plist");
    writer.writeAttribute("version", "1.0");
    writer.writeStartElement("array");
    for (const QString& string : strings)
        writer.writeTextElement("string", string);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

}  // namespace Platform::PropertyList
