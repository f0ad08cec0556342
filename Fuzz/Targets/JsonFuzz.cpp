// The JSON codec every stored record goes through: a document is written back
// in each form and must read the same; every field reader, date and UUID helper
// meets every value of it. The bounded reader of stored files reads every text
// as the whole-document parser does: the same value, or the same refusal.
#include "Platform/Json/BoundedJson.h"
#include "Platform/Json/JsonCodec.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace Fuzz {

namespace {

using namespace Platform;

// Each reader of a record on one key: it answers or throws DecodingError.
void readField(const Json::Reader& reader, const QString& key)
{
    const auto attempt = [](auto&& read) {
        try {
            read();
        } catch (const Json::DecodingError&) {}
    };
    attempt([&] { reader.string(key); });
    attempt([&] { reader.number(key); });
    attempt([&] { reader.boolean(key); });
    attempt([&] { reader.nested(key); });
    attempt([&] { reader.array(key); });
    attempt([&] { reader.uuid(key); });
    attempt([&] { reader.optionalString(key); });
    attempt([&] { reader.optionalNumber(key); });
    attempt([&] { reader.optionalInteger(key); });
    attempt([&] { reader.optionalBoolean(key); });
    attempt([&] { reader.optionalNested(key); });
    attempt([&] { reader.optionalArray(key); });
    attempt([&] { reader.optionalUuid(key); });

    const QJsonValue value = reader.value(key);
    try {
        const qint64 integer = reader.integer(key);
        require(double(integer) == value.toDouble(), "an integer field reads as the number it holds");
    } catch (const Json::DecodingError&) {
        const double d = value.toDouble();
        require(!value.isDouble() || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0,
                "a whole number within 64 bits reads as an integer");
    }
}

void checkText(const QString& text)
{
    if (const auto date = Json::parseIso8601(text)) {
        require(date->isValid(), "a date text reads as a valid date");
        // The written form keeps whole seconds only.
        const auto again = Json::parseIso8601(Json::iso8601(*date));
        const QDateTime seconds = date->addMSecs(-(date->time().msec()));
        require(again && *again == seconds, "a date written as text reads back the same");
    }
    if (const auto uuid = Json::parseUuid(text))
        require(Json::parseUuid(Json::uuidText(*uuid)) == uuid, "a UUID written as text reads back the same");
}

void checkNumber(double seconds)
{
    const QDateTime date = Json::dateFromReferenceSeconds(seconds);
    if (!date.isValid())
        return;
    const QDateTime again = Json::dateFromReferenceSeconds(Json::secondsSinceReferenceDate(date));
    require(again == date, "a date stored as seconds reads back the same");
}

// Every value of the document, to a bounded depth (the parser has its own limit).
void visit(const QJsonValue& value, int depth)
{
    if (depth > 64)
        return;
    if (value.isString())
        checkText(value.toString());
    else if (value.isDouble())
        checkNumber(value.toDouble());
    else if (value.isArray())
        for (const QJsonValue& element : value.toArray())
            visit(element, depth + 1);
    else if (value.isObject()) {
        const Json::Reader reader(value);
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            readField(reader, it.key());
            visit(it.value(), depth + 1);
        }
        try {
            Json::decodeOneKey(value);
            require(object.size() == 1, "only an object of one key decodes as one case");
        } catch (const Json::DecodingError&) {
            require(object.size() != 1, "an object of one key decodes as one case");
        }
    }
}

}  // namespace

// The bounded reader with room for anything the parser takes; nothing when it
// refuses the text, or stops at its nesting limit (the parser has its own).
std::optional<QJsonValue> readBounded(const QByteArray& text)
{
    try {
        return Json::parseBounded(text, Json::Shape::any(),
                                  {.maxBytes = text.size(), .budget = qint64(1) << 40, .maxDepth = 512})
            .value;
    } catch (const Json::LimitExceeded&) {
        throw;
    } catch (const Json::DecodingError&) {
        return std::nullopt;
    }
}

int fuzzJson(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = bytes(data, size);
    std::optional<QJsonValue> bounded;
    bool deep = false;
    try {
        bounded = readBounded(text);
    } catch (const Json::LimitExceeded&) {
        deep = true;
    }
    QJsonValue value;
    try {
        value = Json::parse(text);
    } catch (const Json::DecodingError&) {
        require(deep || !bounded, "the bounded reader refuses what the parser refuses");
        return 0;
    }
    require(deep || (bounded && *bounded == value), "the bounded reader reads what the parser reads, the same");
    for (const bool pretty : {false, true}) {
        for (const bool escapeSlashes : {false, true}) {
            const QByteArray written = Json::write(value, {pretty, escapeSlashes});
            QJsonValue again;
            try {
                again = Json::parse(written);
            } catch (const Json::DecodingError&) {
                require(false, "a written document parses");
            }
            require(again == value, "a document reads back the same after writing");
        }
    }
    visit(value, 0);
    return 0;
}

}  // namespace Fuzz
