#pragma once
// The JSON conventions shared by every stored record:
// - a record is an object keyed by its property names; an absent optional is left
//   out; decoding fails when a required key is missing or has the wrong type;
// - an enumeration with associated values is an object with exactly one key, the
//   case name, holding an object of its labelled values ("_0", "_1" for unlabelled);
// - NaN and infinity are never written.
#include "Platform/Enum/RawEnum.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <stdexcept>

namespace Platform::Json {

// Thrown by every decoding helper; what() is a fixed English description.
class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kInvalidNumberOfKeys[] = "Invalid number of keys found, expected one.";
inline constexpr char kDataCorrupted[] = "The data couldn't be read because it isn't in the correct format.";

// Parses a whole document (object or array at the top, or a bare value).
QJsonValue parse(const QByteArray& data);

struct WriteOptions {
    bool pretty = false;
    // Write "/" as "\/" inside strings, as some stored formats expect.
    bool escapeSlashes = false;
};
// Keys come out sorted (QJsonObject keeps them in order). Throws DecodingError-free
// std::invalid_argument when a non-finite number is found anywhere in the value.
QByteArray write(const QJsonValue& value, WriteOptions options = {});
QByteArray write(const QJsonObject& value, WriteOptions options = {});
QByteArray write(const QJsonArray& value, WriteOptions options = {});

// Reads the fields of one record. Every accessor throws DecodingError with a
// message naming the key when a required key is missing or of the wrong type.
// Optional accessors treat a missing key and null alike as absent.
class Reader {
public:
    explicit Reader(const QJsonValue& value);  // throws when value is not an object
    explicit Reader(QJsonObject object) : m_object(std::move(object)) {}

    bool has(QStringView key) const;
    const QJsonObject& object() const { return m_object; }

    QJsonValue value(QStringView key) const;
    QString string(QStringView key) const;
    double number(QStringView key) const;
    qint64 integer(QStringView key) const;  // must be a whole number within range
    bool boolean(QStringView key) const;
    QJsonObject nested(QStringView key) const;
    QJsonArray array(QStringView key) const;
    QUuid uuid(QStringView key) const;

    std::optional<QString> optionalString(QStringView key) const;
    std::optional<double> optionalNumber(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;
    std::optional<bool> optionalBoolean(QStringView key) const;
    std::optional<QJsonObject> optionalNested(QStringView key) const;
    std::optional<QJsonArray> optionalArray(QStringView key) const;
    std::optional<QUuid> optionalUuid(QStringView key) const;

private:
    QJsonValue required(QStringView key) const;
    QJsonObject m_object;
};

// Conversions of single values, throwing DecodingError on a type mismatch.
QString toString(const QJsonValue& value);
double toNumber(const QJsonValue& value);
qint64 toInteger(const QJsonValue& value);
bool toBoolean(const QJsonValue& value);
QJsonObject toObject(const QJsonValue& value);
QJsonArray toArray(const QJsonValue& value);

// A whole list of records as one JSON array, each element through the record's
// own toJson()/fromJson(); decoding throws DecodingError on the first bad element.
template <typename T>
QByteArray encodeArray(const QList<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return write(array);
}
template <typename T>
QList<T> decodeArray(const QByteArray& data)
{
    QList<T> items;
    const QJsonArray elements = toArray(parse(data));
    for (const QJsonValue element : elements)
        items.append(T::fromJson(element));
    return items;
}

// Writing optional fields: nothing is written for an absent value.
template <typename T>
void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}
// A finite double as a JSON number; throws std::invalid_argument for NaN/infinity.
QJsonValue finiteNumber(double value);

// Enumerations with raw values: the case whose raw value is `raw`. Any other
// text throws DecodingError("Cannot initialize <typeName> from invalid String
// value <raw>").
[[noreturn]] void throwInvalidRawValue(const char* typeName, QAnyStringView raw);
template <RawEnum E>
E caseFromRaw(QAnyStringView raw, const char* typeName)
{
    if (const std::optional<E> value = fromRaw<E>(raw))
        return *value;
    throwInvalidRawValue(typeName, raw);
}

// Enumerations with associated values.
struct OneKey {
    QString caseName;
    QJsonValue payload;
};
// Throws DecodingError(kInvalidNumberOfKeys) unless value is an object with exactly one key.
OneKey decodeOneKey(const QJsonValue& value);
// The same for a closed set of cases, where keys that name no case are ignored:
// exactly one of `caseNames` must be present (else kInvalidNumberOfKeys), and its
// value must be an object (else a type mismatch). Throws a type mismatch when
// `value` is not an object.
OneKey decodeOneKey(const QJsonValue& value, const QList<QStringView>& caseNames);
QJsonObject encodeOneKey(const QString& caseName, const QJsonValue& payload = QJsonObject());

// An enumeration without associated values, whose raw values are its case
// names, in the one-key form {"<case>":{}}; decoding is over the closed set of
// its cases.
template <RawEnum E>
QJsonObject encodeCase(E value)
{
    return encodeOneKey(toRaw(value));
}
template <RawEnum E>
E decodeCase(const QJsonValue& value)
{
    QList<QStringView> caseNames;
    for (const std::u16string_view name : RawEnumDetail::Table<E>::values)
        caseNames.append(QStringView(name.data(), qsizetype(name.size())));
    return *fromRaw<E>(decodeOneKey(value, caseNames).caseName);
}

// Dates as seconds since 2001-01-01T00:00:00Z. Reading gives an invalid date for
// a number that is not finite or lies more than 10^12 seconds (about 31,000
// years) away, where the seconds no longer hold whole milliseconds exactly.
double secondsSinceReferenceDate(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);
// ISO 8601 in UTC with a Z and whole seconds ("2024-03-01T12:30:05Z").
QString iso8601(const QDateTime& date);
// Reads "yyyy-MM-ddTHH:mm:ss[.fff]" followed by "Z" or a "+hh:mm" offset; a text
// without a zone is refused rather than read in local time, and so is one whose
// UTC date lies outside the years 1 to 9999 that iso8601() writes.
std::optional<QDateTime> parseIso8601(QStringView text);

// UUIDs in their upper-case hyphenated text form without braces.
QString uuidText(const QUuid& uuid);
std::optional<QUuid> parseUuid(QStringView text);

}  // namespace Platform::Json
