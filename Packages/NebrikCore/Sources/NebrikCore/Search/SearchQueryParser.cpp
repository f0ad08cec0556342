#include "NebrikCore/Search/SearchQueryParser.h"

#include "Platform/Text/UnicodeText.h"

#include <algorithm>

namespace NebrikCore::SearchQueryParser {

namespace {

struct Segment {
    QString text;
    bool quoted = false;
};

bool isSeparator(const QString& character)
{
    return character == u" " || character == u"\t" || character == u"\n" || character == u"\r";
}

// Characters are whole grapheme clusters, so "\r\n" is neither "\r" nor "\n".
QList<Segment> segments(QStringView text)
{
    QList<Segment> result;
    QString current;
    bool inQuotes = false;
    for (const QString& character : Platform::UnicodeText::graphemeClusters(text)) {
        if (character == u"\"") {
            if (!current.isEmpty())
                result.append({current, inQuotes});
            current.clear();
            inQuotes = !inQuotes;
        } else if (!inQuotes && isSeparator(character)) {
            if (!current.isEmpty())
                result.append({current, false});
            current.clear();
        } else {
            current += character;
        }
    }
    if (!current.isEmpty())
        result.append({current, inQuotes});
    return result;
}

template <typename Case>
bool holds(const QList<SearchToken>& tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const SearchToken& t) { return t.is<Case>(); });
}

}  // namespace

SearchQuery parse(QStringView text)
{
    using Platform::UnicodeText::lowercased;
    SearchQuery query;
    for (const Segment& segment : segments(text)) {
        const QString& s = segment.text;
        if (s.isEmpty())
            continue;
        if (segment.quoted) {
            query.terms.append(s);
            continue;
        }
        if (lowercased(s) == u"today") {
            if (!holds<SearchToken::Today>(query.tokens))
                query.tokens.append(SearchToken::today());
            continue;
        }
        const qsizetype colon = s.indexOf(u':');
        if (colon < 0) {
            query.terms.append(s);
            continue;
        }
        const QString key = lowercased(QStringView(s).first(colon));
        const QString value = s.mid(colon + 1);
        if (value.isEmpty()) {
            query.terms.append(s);
        } else if (key == u"type") {
            query.tokens.removeIf([](const SearchToken& t) { return t.is<SearchToken::Type>(); });
            query.tokens.append(SearchToken::type(lowercased(value)));
        } else if (key == u"app") {
            query.tokens.append(SearchToken::app(value));
        } else if (key == u"is" && lowercased(value) == u"snippet") {
            if (!holds<SearchToken::Snippet>(query.tokens))
                query.tokens.append(SearchToken::snippet());
        } else {
            query.terms.append(s);
        }
    }
    return query;
}

}  // namespace NebrikCore::SearchQueryParser
