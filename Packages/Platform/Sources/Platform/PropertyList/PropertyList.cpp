#include "Platform/PropertyList/PropertyList.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace Platform::PropertyList {

namespace {

constexpr int kMaxDepth = 512;
// A binary list may hold at most this many objects; more is no clipboard payload.
constexpr quint64 kMaxObjects = 1u << 22;
// Objects may be shared, so a small list can describe a huge tree. Each object is
// decoded once and its value shared, but whoever walks the result still meets
// every reference: the values and payload bytes of the whole tree are bounded.
// A list without sharing stays within the value cap whenever it passes the
// object count.
constexpr quint64 kMaxElementsProduced = 1u << 22;
constexpr quint64 kMaxBytesProduced = quint64(1) << 28;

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
        m_decoded.resize(objectCount);
        const Decoded* result = object(top, 0);
        if (!result)
            return std::nullopt;
        return result->value;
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

    // A decoded object with the size of the tree it stands for: its values (itself
    // included), payload bytes and nesting height, references counted each time.
    struct Decoded {
        QVariant value;
        quint64 elements = 1;
        quint64 bytes = 0;
        int height = 0;
    };

    static quint64 saturatingAdd(quint64 a, quint64 b)
    {
        return a > std::numeric_limits<quint64>::max() - b ? std::numeric_limits<quint64>::max() : a + b;
    }

    // The object at index, decoded on its first visit and shared by every later
    // reference. Null when it is malformed, part of a reference cycle, nested too
    // deep where it is referred to, or too large a tree.
    const Decoded* object(quint64 index, int depth)
    {
        if (index >= m_offsets.size() || depth > kMaxDepth || m_onPath[index])
            return nullptr;  // a reference cycle, or too deep
        if (!m_decoded[index]) {
            std::optional<Decoded> decoded = decode(index, depth);
            if (!decoded || decoded->elements > kMaxElementsProduced || decoded->bytes > kMaxBytesProduced)
                return nullptr;
            m_decoded[index] = std::move(decoded);
        }
        const Decoded& decoded = *m_decoded[index];
        // A shared object first met high up may be referred to again further
        // down: the tree it adds there must still respect the depth limit.
        if (depth + decoded.height > kMaxDepth)
            return nullptr;
        return &decoded;
    }

    static std::optional<Decoded> leaf(QVariant value, quint64 bytes = 0)
    {
        Decoded decoded;
        decoded.value = std::move(value);
        decoded.bytes = bytes;
        return decoded;
    }

    std::optional<Decoded> decode(quint64 index, int depth)
    {
        quint64 position = m_offsets[index];
        const quint8 marker = quint8(m_data[qsizetype(position)]);
        ++position;
        const quint8 high = marker >> 4;
        const quint8 low = marker & 0x0F;

        switch (high) {
        case 0x0:
            if (marker == 0x08)
                return leaf(QVariant(false));
            if (marker == 0x09)
                return leaf(QVariant(true));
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
                return leaf(QVariant(qint64(lower)));
            }
            // Eight bytes are two's complement, shorter widths unsigned: both
            // are the same cast here.
            return leaf(QVariant(qint64(unsignedAt(qsizetype(position), width))));
        }
        case 0x2: {
            if (low == 2 && fits(position, 4)) {
                const quint32 bits = quint32(unsignedAt(qsizetype(position), 4));
                float value;
                std::memcpy(&value, &bits, 4);
                return leaf(QVariant(double(value)));
            }
            if (low == 3 && fits(position, 8)) {
                const quint64 bits = unsignedAt(qsizetype(position), 8);
                double value;
                std::memcpy(&value, &bits, 8);
                return leaf(QVariant(value));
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
            return leaf(QVariant(date));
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
                return leaf(QVariant(QByteArray(bytes, qsizetype(count))), count);
            if (high == 0x5) {
                for (quint64 i = 0; i < count; ++i)
                    if (quint8(bytes[i]) > 0x7F)
                        return std::nullopt;
                return leaf(QVariant(QString::fromLatin1(bytes, qsizetype(count))), count * 2);
            }
            QString text(qsizetype(count), Qt::Uninitialized);
            for (quint64 i = 0; i < count; ++i)
                text[qsizetype(i)] = QChar(char16_t((quint8(bytes[2 * i]) << 8) | quint8(bytes[2 * i + 1])));
            return leaf(QVariant(text), count * 2);
        }
        case 0x8:
            // Archiver object references: read as their number.
            if (!fits(position, quint64(low) + 1))
                return std::nullopt;
            return leaf(QVariant(qint64(unsignedAt(qsizetype(position), low + 1))));
        case 0xA:
        case 0xC:
        case 0xD: {
            const auto counted = objectCount(low, position);
            if (!counted)
                return std::nullopt;
            const quint64 count = *counted;
            const quint64 refs = high == 0xD ? count * 2 : count;
            // One object may be referred to any number of times: the references
            // only have to lie within the data.
            if (count > m_tableOffset || !fits(position, refs * m_refSize))
                return std::nullopt;
            m_onPath[index] = true;
            std::optional<Decoded> result =
                high == 0xD ? dictionary(position, count, depth) : array(position, count, depth);
            m_onPath[index] = false;
            return result;
        }
        default: return std::nullopt;
        }
    }

    // Adds a child's tree to its parent's; false once the sum is past the caps.
    static bool include(Decoded& parent, const Decoded& child)
    {
        parent.elements = saturatingAdd(parent.elements, child.elements);
        parent.bytes = saturatingAdd(parent.bytes, child.bytes);
        parent.height = std::max(parent.height, child.height + 1);
        return parent.elements <= kMaxElementsProduced && parent.bytes <= kMaxBytesProduced;
    }

    std::optional<Decoded> array(quint64 position, quint64 count, int depth)
    {
        Decoded result;
        QVariantList list;
        list.reserve(qsizetype(count));
        for (quint64 i = 0; i < count; ++i) {
            const Decoded* element = object(unsignedAt(qsizetype(position + i * m_refSize), m_refSize), depth + 1);
            if (!element || !include(result, *element))
                return std::nullopt;
            list.append(element->value);
        }
        result.value = QVariant(list);
        return result;
    }

    std::optional<Decoded> dictionary(quint64 position, quint64 count, int depth)
    {
        Decoded result;
        QVariantMap map;
        for (quint64 i = 0; i < count; ++i) {
            const quint64 keyRef = unsignedAt(qsizetype(position + i * m_refSize), m_refSize);
            const quint64 valueRef = unsignedAt(qsizetype(position + (count + i) * m_refSize), m_refSize);
            const Decoded* key = object(keyRef, depth + 1);
            if (!key || key->value.typeId() != QMetaType::QString || !include(result, *key))
                return std::nullopt;
            const Decoded* value = object(valueRef, depth + 1);
            if (!value || !include(result, *value))
                return std::nullopt;
            map.insert(key->value.toString(), value->value);
        }
        result.value = QVariant(map);
        return result;
    }

    const QByteArray& m_data;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_tableOffset = 0;
    std::vector<quint64> m_offsets;
    std::vector<bool> m_onPath;
    std::vector<std::optional<Decoded>> m_decoded;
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

namespace {

// The characters of XML 1.0 documents: tab, line feed, carriage return and the
// code points from U+0020 on, except surrogates, U+FFFE and U+FFFF.
bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isXmlText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!isXmlCharacter(c))
            return false;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> writeXmlStringArray(const QStringList& strings)
{
    if (!std::all_of(strings.begin(), strings.end(), isXmlText))
        return std::nullopt;
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement("plist");
    writer.writeAttribute("version", "1.0");
    writer.writeStartElement("array");
    for (const QString& string : strings) {
        writer.writeStartElement("string");
        // A reader turns a literal carriage return (and CR LF) into a line feed.
        const QStringList parts = string.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                writer.writeEntityReference(QStringLiteral("#13"));
            writer.writeCharacters(parts[i]);
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError())
        return std::nullopt;
    return out;
}

}  // namespace Platform::PropertyList
