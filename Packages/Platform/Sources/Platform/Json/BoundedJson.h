#pragma once
// Reading a stored JSON file within bounds, for the files read at start: a
// file that outgrew what the program ever writes (or was made to swell) must
// not take gigabytes of memory, or the program, with it.
//
// The document is parsed in one pass over its text. Only what a Shape keeps is
// built as QJsonValue: inside an object of known keys, every other key's value
// is checked for well-formed JSON and skipped without building anything of it,
// so an unknown key costs no memory however much it holds. What is built is
// charged to a budget at a cautious estimate of what its QJsonValue takes
// (per element, per container and per character); the reader stops with
// LimitExceeded once the text, the budget or the nesting depth is passed.
//
// An element of a handed-over array that passes the budget or the depth may
// be given up alone instead (see GivenUp): it is read again, checked for
// well-formed JSON however deep it goes and skipped, what it was charged is
// refunded, and the reading goes on with the next element. So one entry too
// deep or too large costs that entry, not the document.
//
// Accepts what parse() accepts (JSON text in UTF-8, a bare value at the top,
// with parse()'s leniencies: control characters inside strings, "\x" for any
// character x, "1." and ".5"), refusing the same bad text with DecodingError;
// numbers become integers or doubles as parse() makes them, and a repeated key
// keeps its last value. Any thread.
#include "Platform/Json/JsonCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace Platform::Json {

// A bound was passed; what() names it. Also a DecodingError: a reader that
// treats every unreadable file alike needs nothing more.
class LimitExceeded : public DecodingError {
public:
    using DecodingError::DecodingError;
};

// Which values of a document are built. `any` builds the whole value; an
// object shape builds the keys it lists, each by its own shape, and skips the
// others; an array shape builds every element by the element's shape. A value
// whose type differs from its shape's is built whole (the record reading it
// then refuses it). An array shape may hand its elements over instead: each is
// given to the reader's sink as soon as it is read and then dropped, so that
// the whole list is never held as JSON (the array itself reads as empty).
class Shape {
public:
    static Shape any() { return Shape(); }
    static Shape object(QList<std::pair<QString, Shape>> keys);
    static Shape arrayOf(Shape element);
    static Shape handedOver(Shape element);

    bool isObject() const { return m_keys != nullptr; }
    bool isArray() const { return m_element != nullptr; }
    bool handsOver() const { return m_handsOver; }
    // The shape of the key's value; nothing when the key is skipped.
    const Shape* key(QStringView name) const;
    const Shape& element() const { return *m_element; }

private:
    std::shared_ptr<const QList<std::pair<QString, Shape>>> m_keys;
    std::shared_ptr<const Shape> m_element;
    bool m_handsOver = false;
};

struct Bounds {
    // The text itself, in bytes.
    qint64 maxBytes = 0;
    // The estimated memory of the values built, in bytes.
    qint64 budget = 0;
    // Containers inside containers, whether built or skipped.
    int maxDepth = 64;
};

// The estimated cost, as charged to Bounds::budget, of what was built.
struct BoundedResult {
    QJsonValue value;
    qint64 charged = 0;
};

// Takes each element of an array that hands its elements over, with its place
// in that array; told index -1 (and no value) as each such array begins. What
// it throws ends the reading.
using Sink = std::function<void(const QJsonValue& element, qsizetype index)>;
// Told, instead of the sink, of a handed-over element given up: its place in
// its array, its text as it stands in the document, and the bound it passed.
// What it throws ends the reading.
using GivenUp = std::function<void(qsizetype index, QByteArrayView text, const LimitExceeded& reason)>;

// Throws LimitExceeded past a bound, DecodingError(kDataCorrupted) for text
// that is not JSON. Without a sink, handed-over elements are kept as any.
// Without givenUp (or without a sink), an element past a bound ends the
// reading as any other value does.
BoundedResult parseBounded(const QByteArray& data, const Shape& shape, const Bounds& bounds, Sink sink = {},
                           GivenUp givenUp = {});

}  // namespace Platform::Json
