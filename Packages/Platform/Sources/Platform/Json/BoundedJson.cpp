#include "Platform/Json/BoundedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace Platform::Json {

Shape Shape::object(QList<std::pair<QString, Shape>> keys)
{
    Shape shape;
    shape.m_keys = std::make_shared<const QList<std::pair<QString, Shape>>>(std::move(keys));
    return shape;
}

Shape Shape::arrayOf(Shape element)
{
    Shape shape;
    shape.m_element = std::make_shared<const Shape>(std::move(element));
    return shape;
}

Shape Shape::handedOver(Shape element)
{
    Shape shape = arrayOf(std::move(element));
    shape.m_handsOver = true;
    return shape;
}

const Shape* Shape::key(QStringView name) const
{
    if (!m_keys)
        return this;
    for (const auto& [key, shape] : *m_keys)
        if (key == name)
            return &shape;
    return nullptr;
}

namespace {

// What a built value takes, at a cautious estimate: a QJsonValue's element in
// its container (with the slack of a growing list), a container's own blocks,
// and a string's characters as UTF-16 with its header.
constexpr qint64 elementCost = 24;
constexpr qint64 containerCost = 160;
constexpr qint64 stringCost = 32;

const Shape& anything()
{
    static const Shape shape = Shape::any();
    return shape;
}

class Parser {
public:
    Parser(const QByteArray& data, const Bounds& bounds, Sink sink, GivenUp givenUp)
        : m_p(reinterpret_cast<const unsigned char*>(data.constData()))
        , m_end(m_p + data.size())
        , m_bounds(bounds)
        , m_sink(std::move(sink))
        , m_givenUp(std::move(givenUp))
    {}

    BoundedResult document(const Shape& shape)
    {
        space();
        BoundedResult result;
        result.value = value(shape, 0);
        space();
        if (m_p != m_end)
            corrupt();
        result.charged = m_charged;
        return result;
    }

private:
    [[noreturn]] static void corrupt() { throw DecodingError(kDataCorrupted); }

    void charge(qint64 bytes)
    {
        m_charged += bytes;
        if (m_charged > m_bounds.budget)
            throw LimitExceeded(QStringLiteral("what it holds takes more than %1 MiB to read")
                                    .arg(m_bounds.budget / (1024 * 1024))
                                    .toStdString());
    }
    void enter(int depth) const
    {
        if (depth >= m_bounds.maxDepth)
            throw LimitExceeded(
                QStringLiteral("it is nested more than %1 levels deep").arg(m_bounds.maxDepth).toStdString());
    }

    void space()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    void expect(char c)
    {
        space();
        if (m_p == m_end || *m_p != c)
            corrupt();
        ++m_p;
    }
    // After an item of a container: false once past its closing bracket, true
    // past the comma before the next item.
    bool nextItem(unsigned char close)
    {
        space();
        if (m_p == m_end)
            corrupt();
        if (*m_p == close) {
            ++m_p;
            return false;
        }
        if (*m_p != ',')
            corrupt();
        ++m_p;
        return true;
    }
    void literal(const char* word)
    {
        for (; *word; ++word, ++m_p)
            if (m_p == m_end || *m_p != static_cast<unsigned char>(*word))
                corrupt();
    }

    QJsonValue value(const Shape& shape, int depth)
    {
        space();
        if (m_p == m_end)
            corrupt();
        switch (*m_p) {
        case '{': return object(shape, depth);
        case '[': return array(shape, depth);
        case '"': {
            QString text = string();
            charge(stringCost + 2 * qint64(text.size()));
            return text;
        }
        case 't': literal("true"); return true;
        case 'f': literal("false"); return false;
        case 'n': literal("null"); return QJsonValue(QJsonValue::Null);
        default: return number();
        }
    }

    QJsonValue object(const Shape& shape, int depth)
    {
        enter(depth);
        charge(containerCost);
        ++m_p;
        std::vector<std::pair<QString, QJsonValue>> members;
        space();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return QJsonObject();
        }
        for (;;) {
            space();
            if (m_p == m_end || *m_p != '"')
                corrupt();
            QString key = string();
            expect(':');
            if (const Shape* kept = shape.isArray() ? &anything() : shape.key(key)) {
                charge(elementCost * 2 + stringCost + 2 * qint64(key.size()));
                members.emplace_back(std::move(key), value(*kept, depth + 1));
            } else {
                skipValue(depth + 1);
            }
            if (!nextItem('}'))
                break;
        }
        // In key order, the last of equal keys kept: each insert then appends.
        std::stable_sort(members.begin(), members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QJsonObject built;
        for (size_t i = 0; i < members.size(); ++i)
            if (i + 1 == members.size() || members[i].first != members[i + 1].first)
                built.insert(members[i].first, members[i].second);
        return built;
    }

    QJsonValue array(const Shape& shape, int depth)
    {
        enter(depth);
        charge(containerCost);
        ++m_p;
        const Shape& element = shape.isArray() ? shape.element() : anything();
        const bool handsOver = shape.handsOver() && m_sink;
        qsizetype index = 0;
        if (handsOver)
            m_sink(QJsonValue(QJsonValue::Undefined), -1);
        QJsonArray built;
        space();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return built;
        }
        for (;;) {
            if (handsOver && m_givenUp) {
                handOverOrGiveUp(element, depth + 1, index++);
            } else {
                charge(elementCost);
                if (handsOver)
                    m_sink(value(element, depth + 1), index++);
                else
                    built.append(value(shape.isObject() ? anything() : element, depth + 1));
            }
            if (!nextItem(']'))
                break;
        }
        return built;
    }

    void handOverOrGiveUp(const Shape& element, int depth, qsizetype index)
    {
        space();
        const unsigned char* start = m_p;
        const qint64 charged = m_charged;
        QJsonValue read;
        try {
            charge(elementCost);
            read = value(element, depth);
        } catch (const LimitExceeded& reason) {
            // What was built of it is gone with the exception: so is its charge.
            m_charged = charged;
            m_p = start;
            skipAnyDepth();
            m_givenUp(index, QByteArrayView(start, m_p - start), reason);
            return;
        }
        m_sink(read, index);
    }

    // Moves past a key and its colon.
    void skipKey()
    {
        space();
        if (m_p == m_end || *m_p != '"')
            corrupt();
        skipString();
        expect(':');
    }
    void skipScalar()
    {
        switch (*m_p) {
        case '"': skipString(); return;
        case 't': literal("true"); return;
        case 'f': literal("false"); return;
        case 'n': literal("null"); return;
        default: number(); return;
        }
    }

    // Checks a value and moves past it however deep it goes, building nothing:
    // its open containers are kept a bit each, not on the stack.
    void skipAnyDepth()
    {
        std::vector<bool> openObjects;
        for (;;) {
            space();
            if (m_p == m_end)
                corrupt();
            const unsigned char c = *m_p;
            if (c == '{' || c == '[') {
                ++m_p;
                space();
                const unsigned char close = c == '{' ? '}' : ']';
                if (m_p == m_end || *m_p != close) {
                    openObjects.push_back(c == '{');
                    if (c == '{')
                        skipKey();
                    continue;
                }
                ++m_p;
            } else {
                skipScalar();
            }
            // After a value: close what ends here, then on to the next item.
            for (;;) {
                if (openObjects.empty())
                    return;
                const bool isObject = openObjects.back();
                if (nextItem(isObject ? '}' : ']')) {
                    if (isObject)
                        skipKey();
                    break;
                }
                openObjects.pop_back();
            }
        }
    }

    // Checks a value and moves past it, building nothing.
    void skipValue(int depth)
    {
        space();
        if (m_p == m_end)
            corrupt();
        switch (*m_p) {
        case '{':
        case '[': {
            enter(depth);
            const unsigned char close = *m_p == '{' ? '}' : ']';
            const bool isObject = close == '}';
            ++m_p;
            space();
            if (m_p != m_end && *m_p == close) {
                ++m_p;
                return;
            }
            for (;;) {
                if (isObject) {
                    space();
                    if (m_p == m_end || *m_p != '"')
                        corrupt();
                    skipString();
                    expect(':');
                }
                skipValue(depth + 1);
                if (!nextItem(close))
                    return;
            }
        }
        default: skipScalar(); return;
        }
    }

    // Moves past one UTF-8 sequence of more than one byte, refusing overlong
    // forms, surrogates and code points beyond U+10FFFF.
    void utf8Sequence()
    {
        const unsigned char lead = *m_p;
        int length = 0;
        char32_t least = 0;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, least = 0x80, c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, least = 0x800, c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, least = 0x10000, c = lead & 0x07;
        } else {
            corrupt();
        }
        if (m_end - m_p < length)
            corrupt();
        for (int i = 1; i < length; ++i) {
            if ((m_p[i] & 0xC0) != 0x80)
                corrupt();
            c = (c << 6) | (m_p[i] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            corrupt();
        m_p += length;
    }

    unsigned hex4()
    {
        if (m_end - m_p < 4)
            corrupt();
        unsigned value = 0;
        for (int i = 0; i < 4; ++i, ++m_p) {
            const unsigned char c = *m_p;
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                corrupt();
        }
        return value;
    }

    // Moves past the escape after a backslash; appends what it stands for.
    void escape(QString* out)
    {
        if (m_p == m_end)
            corrupt();
        const unsigned char c = *m_p++;
        char16_t unit = 0;
        switch (c) {
        case '"': unit = u'"'; break;
        case '\\': unit = u'\\'; break;
        case '/': unit = u'/'; break;
        case 'b': unit = u'\b'; break;
        case 'f': unit = u'\f'; break;
        case 'n': unit = u'\n'; break;
        case 'r': unit = u'\r'; break;
        case 't': unit = u'\t'; break;
        case 'u': unit = char16_t(hex4()); break;
        default:
            // As parse() does: any other byte stands for itself, read as Latin-1.
            unit = char16_t(c);
        }
        if (out)
            out->append(QChar(unit));
    }

    // After the opening quote up to and past the closing one; the text when out is given.
    void stringBody(QString* out)
    {
        ++m_p;
        const unsigned char* run = m_p;
        const auto flush = [&] {
            if (out && m_p != run)
                out->append(QString::fromUtf8(reinterpret_cast<const char*>(run), m_p - run));
        };
        while (m_p != m_end) {
            const unsigned char c = *m_p;
            if (c == '"') {
                flush();
                ++m_p;
                return;
            }
            if (c == '\\') {
                flush();
                ++m_p;
                escape(out);
                run = m_p;
            } else if (c < 0x80) {
                ++m_p;
            } else {
                utf8Sequence();
            }
        }
        corrupt();
    }
    QString string()
    {
        QString text;
        stringBody(&text);
        return text;
    }
    void skipString() { stringBody(nullptr); }

    // As parse() reads numbers: a whole number within 64 bits is an integer, and
    // so is any other number whose value is one ("1.0", "1e3"); a fraction or an
    // integral part may be left out ("1.", ".5"), not both; a number beyond what
    // a double holds either way is refused.
    QJsonValue number()
    {
        const unsigned char* start = m_p;
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        const auto digits = [&] {
            const unsigned char* first = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p - first;
        };
        const unsigned char* integral = m_p;
        const qsizetype integralDigits = digits();
        if (integralDigits > 1 && *integral == '0')
            corrupt();
        qsizetype fractionDigits = 0;
        bool point = false;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            point = true;
            fractionDigits = digits();
        }
        if (integralDigits + fractionDigits == 0)
            corrupt();
        bool exponent = false;
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (digits() == 0)
                corrupt();
            exponent = true;
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(m_p);
        if (!point && !exponent) {
            qint64 integer = 0;
            const auto [end, error] = std::from_chars(first, last, integer);
            if (error == std::errc() && end == last)
                return integer;
        }
        // from_chars wants digits on both sides of the point.
        std::string text(first, last);
        if (point && fractionDigits == 0)
            text.insert(size_t(integral - start) + size_t(integralDigits) + 1, 1, '0');
        if (integralDigits == 0)
            text.insert(size_t(integral - start), 1, '0');
        double number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
            corrupt();
        constexpr double limit = 9223372036854775808.0;
        if (number == std::trunc(number) && number >= -limit && number < limit)
            return qint64(number);
        return number;
    }

    const unsigned char* m_p;
    const unsigned char* m_end;
    Bounds m_bounds;
    Sink m_sink;
    GivenUp m_givenUp;
    qint64 m_charged = 0;
};

}  // namespace

BoundedResult parseBounded(const QByteArray& data, const Shape& shape, const Bounds& bounds, Sink sink, GivenUp givenUp)
{
    if (data.size() > bounds.maxBytes)
        throw LimitExceeded(
            QStringLiteral("it is larger than %1 MiB").arg(bounds.maxBytes / (1024 * 1024)).toStdString());
    return Parser(data, bounds, std::move(sink), std::move(givenUp)).document(shape);
}

}  // namespace Platform::Json
