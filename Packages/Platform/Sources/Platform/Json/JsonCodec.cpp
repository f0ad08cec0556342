#include "Platform/Json/JsonCodec.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <string>

namespace Platform::Json {

namespace {

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("Bool");
    case QJsonValue::Double: return QStringLiteral("Number");
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("Array");
    case QJsonValue::Object: return QStringLiteral("Dictionary");
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void mismatch(const char* expected, const QJsonValue& found)
{
    throw DecodingError(QStringLiteral("Expected to decode %1 but found %2 instead.")
                            .arg(QLatin1String(expected), typeName(found))
                            .toStdString());
}

void checkFinite(const QJsonValue& value)
{
    if (value.isDouble()) {
        if (!std::isfinite(value.toDouble()))
            throw std::invalid_argument("JSON cannot hold a non-finite number");
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue v : array)
            checkFinite(v);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            checkFinite(it.value());
    }
}

QByteArray escapeSlashes(const QByteArray& text)
{
    // A slash can only appear inside a string in JSON text.
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '/')
            out.append("\\/");
        else
            out.append(c);
    }
    return out;
}

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

}  // namespace

QJsonValue parse(const QByteArray& data)
{
    QJsonParseError error{};
    // Wrap so that bare values (strings, numbers) parse too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + data + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw DecodingError(kDataCorrupted);
    return doc.array().first();
}

QByteArray write(const QJsonValue& value, WriteOptions options)
{
    checkFinite(value);
    const QJsonDocument::JsonFormat format = options.pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
    QByteArray text;
    if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(format);
    else if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(format);
    else {
        text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        text = text.mid(1, text.size() - 2);
    }
    if (!options.pretty && text.endsWith('\n'))
        text.chop(1);
    return options.escapeSlashes ? escapeSlashes(text) : text;
}

QByteArray write(const QJsonObject& value, WriteOptions options)
{
    return write(QJsonValue(value), options);
}
QByteArray write(const QJsonArray& value, WriteOptions options)
{
    return write(QJsonValue(value), options);
}

Reader::Reader(const QJsonValue& value)
{
    if (!value.isObject())
        mismatch("Dictionary", value);
    m_object = value.toObject();
}

bool Reader::has(QStringView key) const
{
    return m_object.contains(key);
}

QJsonValue Reader::value(QStringView key) const
{
    return m_object.value(key);
}

QJsonValue Reader::required(QStringView key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        throw DecodingError(QStringLiteral("No value associated with key \"%1\".").arg(key).toStdString());
    if (it.value().isNull())
        throw DecodingError(
            QStringLiteral("Expected a value for key \"%1\" but found null instead.").arg(key).toStdString());
    return it.value();
}

QString toString(const QJsonValue& v)
{
    if (!v.isString())
        mismatch("String", v);
    return v.toString();
}

double toNumber(const QJsonValue& v)
{
    if (!v.isDouble())
        mismatch("Number", v);
    return v.toDouble();
}

qint64 toInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        mismatch("Int", v);
    // Whole numbers are read exactly, even past 2^53.
    const QVariant variant = v.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        throw DecodingError(QStringLiteral("Parsed JSON number <%1> does not fit in Int.")
                                .arg(QString::number(d, 'g', 17))
                                .toStdString());
    return static_cast<qint64>(d);
}

bool toBoolean(const QJsonValue& v)
{
    if (!v.isBool())
        mismatch("Bool", v);
    return v.toBool();
}

QJsonObject toObject(const QJsonValue& v)
{
    if (!v.isObject())
        mismatch("Dictionary", v);
    return v.toObject();
}

QJsonArray toArray(const QJsonValue& v)
{
    if (!v.isArray())
        mismatch("Array", v);
    return v.toArray();
}

QString Reader::string(QStringView key) const
{
    return toString(required(key));
}
double Reader::number(QStringView key) const
{
    return toNumber(required(key));
}
qint64 Reader::integer(QStringView key) const
{
    return toInteger(required(key));
}
bool Reader::boolean(QStringView key) const
{
    return toBoolean(required(key));
}
QJsonObject Reader::nested(QStringView key) const
{
    return toObject(required(key));
}
QJsonArray Reader::array(QStringView key) const
{
    return toArray(required(key));
}

QUuid Reader::uuid(QStringView key) const
{
    const QString text = string(key);
    const auto parsed = parseUuid(text);
    if (!parsed)
        throw DecodingError(QStringLiteral("Attempted to decode UUID from invalid UUID string.").toStdString());
    return *parsed;
}

template <typename T, typename F>
static std::optional<T> optionalOf(const QJsonObject& object, QStringView key, F convert)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it.value().isNull())
        return std::nullopt;
    return convert(it.value());
}

std::optional<QString> Reader::optionalString(QStringView key) const
{
    return optionalOf<QString>(m_object, key, toString);
}
std::optional<double> Reader::optionalNumber(QStringView key) const
{
    return optionalOf<double>(m_object, key, toNumber);
}
std::optional<qint64> Reader::optionalInteger(QStringView key) const
{
    return optionalOf<qint64>(m_object, key, toInteger);
}
std::optional<bool> Reader::optionalBoolean(QStringView key) const
{
    return optionalOf<bool>(m_object, key, toBoolean);
}
std::optional<QJsonObject> Reader::optionalNested(QStringView key) const
{
    return optionalOf<QJsonObject>(m_object, key, toObject);
}
std::optional<QJsonArray> Reader::optionalArray(QStringView key) const
{
    return optionalOf<QJsonArray>(m_object, key, toArray);
}

std::optional<QUuid> Reader::optionalUuid(QStringView key) const
{
    if (!optionalString(key))
        return std::nullopt;
    return uuid(key);
}

QJsonValue finiteNumber(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("JSON cannot hold a non-finite number");
    return QJsonValue(value);
}

void throwInvalidRawValue(const char* typeName, QAnyStringView raw)
{
    throw DecodingError("Cannot initialize " + std::string(typeName) + " from invalid String value " +
                        raw.toString().toStdString());
}

OneKey decodeOneKey(const QJsonValue& value)
{
    const QJsonObject object = toObject(value);
    if (object.size() != 1)
        throw DecodingError(kInvalidNumberOfKeys);
    return {object.begin().key(), object.begin().value()};
}

OneKey decodeOneKey(const QJsonValue& value, const QList<QStringView>& caseNames)
{
    const QJsonObject object = toObject(value);
    const QStringView* found = nullptr;
    int count = 0;
    for (const QStringView& name : caseNames) {
        if (object.contains(name)) {
            found = &name;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(kInvalidNumberOfKeys);
    const QString key = found->toString();
    const QJsonValue payload = object.value(key);
    toObject(payload);
    return {key, payload};
}

QJsonObject encodeOneKey(const QString& caseName, const QJsonValue& payload)
{
    return QJsonObject{{caseName, payload}};
}

double secondsSinceReferenceDate(const QDateTime& date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // Within about 31,000 years of 2001 a date written as seconds keeps its whole
    // milliseconds exactly; past that it would read back as another date.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return QDateTime();
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QString iso8601(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> parseIso8601(QStringView text)
{
    // A date and time with an explicit zone ("Z" or "+hh:mm"); a text without a
    // zone would silently be read in the local time zone, so it is refused.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:?\\d{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    // An offset can carry a date past year 9999 in UTC, which iso8601() could not
    // write back in a form this reads.
    const QDateTime utc = date.toUTC();
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        return std::nullopt;
    return utc;
}

QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(QStringView text)
{
    // Only the plain 36-character hyphenated form is accepted.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    if (uuid.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return uuid;
}

}  // namespace Platform::Json
