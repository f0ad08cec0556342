#include "NebrikCore/Translation/SystemDictionaryParser.h"

#include "NebrikCore/Translation/TextCharacters.h"
#include "NebrikCore/Translation/WordLookup.h"
#include "Platform/Text/UnicodeText.h"

#include <QRegularExpression>
#include <QSet>

namespace NebrikCore::SystemDictionaryParser {

namespace Unicode = Platform::UnicodeText;
using namespace TextCharacters;
using Phonetic = DictionaryEntry::Phonetic;
using WordForm = DictionaryEntry::WordForm;
using Sense = DictionaryEntry::Sense;
using Example = DictionaryEntry::Example;
using Phrase = DictionaryEntry::Phrase;

namespace {

const QStringList tailMarkers = {QStringLiteral("DERIVATIVES"), QStringLiteral("ORIGIN"), QStringLiteral("USAGE")};
const QStringList phraseMarkers = {QStringLiteral("PHRASES"), QStringLiteral("PHRASAL VERBS")};
// "past participle" before "past", so that the longer label wins.
const QStringList formLabels = {QStringLiteral("third singular present"),
                                QStringLiteral("present participle"),
                                QStringLiteral("past participle"),
                                QStringLiteral("comparative"),
                                QStringLiteral("superlative"),
                                QStringLiteral("plural"),
                                QStringLiteral("singular"),
                                QStringLiteral("past")};
const QStringList partsOfSpeech = {
    QStringLiteral("noun"),        QStringLiteral("verb"),         QStringLiteral("adjective"),
    QStringLiteral("adverb"),      QStringLiteral("pronoun"),      QStringLiteral("preposition"),
    QStringLiteral("conjunction"), QStringLiteral("interjection"), QStringLiteral("exclamation"),
    QStringLiteral("determiner"),  QStringLiteral("abbreviation"), QStringLiteral("prefix"),
    QStringLiteral("suffix"),      QStringLiteral("名"),           QStringLiteral("动"),
    QStringLiteral("形"),          QStringLiteral("副"),           QStringLiteral("代"),
    QStringLiteral("介"),          QStringLiteral("连"),           QStringLiteral("助"),
    QStringLiteral("叹"),          QStringLiteral("量"),           QStringLiteral("数"),
    QStringLiteral("拟声")};
const QString toneLetters = QStringLiteral("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüńňǹ");

const QRegularExpression& homographNumber()
{
    static const QRegularExpression re(QStringLiteral("^\\d+\\s*"));
    return re;
}
const QRegularExpression& barGroup()
{
    static const QRegularExpression re(QStringLiteral("\\|[^|]*\\|"));
    return re;
}
const QRegularExpression& grammarNote()
{
    static const QRegularExpression re(QStringLiteral("\\[[^\\]]*\\]"));
    return re;
}

const QSet<QString>& circledNumbers()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (char16_t c = 0x2460; c <= 0x2473; ++c)
            s.insert(QString(QChar(c)));
        return s;
    }();
    return set;
}

QString trimmed(QStringView text)
{
    return trimmedBlanks(text);
}

QStringList nonEmptyPieces(const QString& text, QStringView separator)
{
    return text.split(separator.toString(), Qt::SkipEmptyParts);
}

// The length of the start of `text` that equals `headword` ignoring case, or -1.
qsizetype caseInsensitivePrefix(const QString& text, const QString& headword)
{
    if (headword.isEmpty())
        return -1;
    const QString wanted = Unicode::caseFolded(Unicode::nfc(headword));
    const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text);
    for (qsizetype i = 1; i < bounds.size(); ++i) {
        const QString folded = Unicode::caseFolded(Unicode::nfc(QStringView(text).left(bounds[i])));
        if (folded == wanted)
            return bounds[i];
        if (!wanted.startsWith(folded))
            return -1;
    }
    return -1;
}

bool isPinyinCharacter(const QString& c)
{
    if (c.size() == 1 && c[0].unicode() < 0x80 && c[0].isLetter())
        return true;
    const QString lower = Unicode::lowercased(c);
    return lower.size() == 1 && toneLetters.contains(lower[0]);
}

QString trimmedOf(QString text, const QString& characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text[start]))
        ++start;
    while (end > start && characters.contains(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString trimmedBlanksAndCommas(const QString& text)
{
    QString result = trimmed(text);
    for (;;) {
        const QString next = trimmed(trimmedOf(result, QStringLiteral(",")));
        if (next == result)
            return result;
        result = next;
    }
}

}  // namespace

namespace Detail {

std::pair<QString, QString> split(const QString& text, const QStringList& markers)
{
    qsizetype earliest = -1;
    for (const QString& marker : markers) {
        const qsizetype at = text.indexOf(marker);
        if (at >= 0 && (earliest < 0 || at < earliest))
            earliest = at;
    }
    if (earliest < 0)
        return {text, QString()};
    return {trimmed(QStringView(text).left(earliest)), trimmed(QStringView(text).mid(earliest))};
}

std::pair<QList<Phonetic>, QString> pronunciation(const QString& text, const QString& headword)
{
    if (text.startsWith(QLatin1Char('|'))) {
        const QString after = text.mid(1);
        const qsizetype close = after.indexOf(QLatin1Char('|'));
        if (after.isEmpty() || close < 0)
            return {{}, text};
        QList<Phonetic> phonetics;
        for (const QString& piece : after.left(close).split(QLatin1Char(','))) {
            const QString value = trimmed(piece);
            if (!value.isEmpty())
                phonetics.append({QString(), value});
        }
        return {phonetics, trimmed(QStringView(after).mid(close + 1))};
    }

    if (headword.isEmpty() || !WordLookup::isCJK(headword))
        return {{}, text};
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    if (start >= text.size())
        return {{}, text};
    const qsizetype space = text.indexOf(QLatin1Char(' '), start);
    const QString first = space < 0 ? text.mid(start) : text.mid(start, space - start);
    const QString remainder = space < 0 ? QString() : text.mid(space + 1);
    const QStringList characters = Unicode::graphemeClusters(first);
    if (characters.isEmpty() || characters.size() > 24)
        return {{}, text};
    for (const QString& c : characters) {
        if (!isPinyinCharacter(c))
            return {{}, text};
    }
    return {{{QString(), first}}, remainder};
}

std::pair<QString, QString> leadingPartOfSpeech(const QString& text)
{
    const QString t = trimmed(text);
    for (const QString& word : partsOfSpeech) {
        if (t.startsWith(word))
            return {word, trimmed(QStringView(t).mid(word.size()))};
    }
    return {QString(), t};
}

qsizetype matchingParenthesis(const QString& text)
{
    int depth = 0;
    const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView c = QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]);
        if (c == u"(") {
            ++depth;
        } else if (c == u")") {
            --depth;
            if (depth == 0)
                return bounds[i];
        }
    }
    return -1;
}

std::pair<QList<WordForm>, QString> wordForms(const QString& text)
{
    QString rest = trimmed(text);
    QList<WordForm> forms;
    while (rest.startsWith(QLatin1Char('('))) {
        const qsizetype close = matchingParenthesis(rest);
        if (close < 0)
            break;
        forms.append(formItems(rest.mid(1, close - 1)));
        rest = trimmed(QStringView(rest).mid(close + 1));
    }
    if (forms.isEmpty())
        return {{}, text};
    return {forms, rest};
}

QList<WordForm> formItems(const QString& text)
{
    QString inner = text;
    inner.remove(barGroup());
    inner = trimmed(inner);
    QList<WordForm> forms;
    std::optional<QString> pending;
    for (const QString& rawPiece : nonEmptyPieces(inner, u";")) {
        const QString piece = trimmedBlanksAndCommas(rawPiece);
        if (piece.isEmpty())
            continue;
        if (formLabels.contains(piece)) {
            pending = piece;
            continue;
        }
        bool labelled = false;
        for (const QString& label : formLabels) {
            if (piece.startsWith(label + QLatin1Char(' '))) {
                const QString value = trimmed(QStringView(piece).mid(label.size() + 1));
                if (!value.isEmpty())
                    forms.append({label, value});
                labelled = true;
                break;
            }
        }
        if (labelled)
            continue;
        for (const QString& sub : nonEmptyPieces(piece, u",")) {
            const QString value = trimmed(sub);
            if (value.isEmpty() || Unicode::graphemeCount(value) > 40 || value.contains(QLatin1Char(' ')))
                continue;
            forms.append({pending.value_or(QString()), value});
            pending.reset();
        }
    }
    return forms;
}

QList<Chunk> numberedChunks(const QString& text)
{
    const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text);
    const qsizetype count = bounds.size() - 1;
    const auto at = [&](qsizetype i) { return QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]); };
    QList<qsizetype> markers;  // character indexes
    for (qsizetype i = 0; i < count; ++i) {
        const QStringView c = at(i);
        if (circledNumbers().contains(c.toString())) {
            markers.append(i);
            continue;
        }
        if (isNumberCharacter(c) && (i == 0 || at(i - 1) == u" ") && i + 1 < count && at(i + 1) == u" ")
            markers.append(i);
    }
    if (markers.isEmpty())
        return {{text, leadingPartOfSpeech(text).first, false}};

    const QString inherited = leadingPartOfSpeech(text.left(bounds[markers.first()])).first;
    QList<Chunk> chunks;
    for (qsizetype k = 0; k < markers.size(); ++k) {
        const qsizetype start = bounds[markers[k] + 1];
        const qsizetype end = k + 1 < markers.size() ? bounds[markers[k + 1]] : text.size();
        const QString chunk = trimmed(QStringView(text).mid(start, end - start));
        if (!chunk.isEmpty())
            chunks.append({chunk, inherited, true});
    }
    return chunks;
}

QList<Sense> senses(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QList<Chunk> chunks = numberedChunks(text);
    if (chunks.isEmpty())
        return {};
    const bool splitAtFirstStop = chunks.size() >= 2 || chunks.first().isNumbered;
    QList<Sense> result;
    for (const Chunk& chunk : chunks) {
        const auto [partOfSpeech, rest] = leadingPartOfSpeech(chunk.text);
        // The sense itself; the subsenses after the next bullet are dropped.
        const QStringList stretches = nonEmptyPieces(rest, u"\u2022");
        const QString body = stretches.isEmpty() ? QString() : stretches.first();
        auto [definition, found] = definitionAndExamples(body, splitAtFirstStop);
        if (definition.isEmpty())
            continue;
        result.append({partOfSpeech.isEmpty() ? chunk.inheritedPartOfSpeech : partOfSpeech, definition,
                       std::move(found), std::nullopt});
    }
    return result;
}

std::pair<QString, QList<Example>> definitionAndExamples(const QString& text, bool splitAtFirstStop)
{
    const QString body = trimmed(text);
    const QChar stop(0x3002);
    const bool hasColon = body.contains(QLatin1Char(':')) || body.contains(QChar(0xFF1A));
    if (splitAtFirstStop && !hasColon && body.contains(stop)) {
        const qsizetype at = body.indexOf(stop);
        return {body.left(at + 1), examples(body.mid(at + 1))};
    }
    if (hasColon) {
        qsizetype at = 0;
        while (body[at] != QLatin1Char(':') && body[at] != QChar(0xFF1A))
            ++at;
        return {trimmed(QStringView(body).left(at)), examples(body.mid(at + 1))};
    }
    const qsizetype bar = body.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {body, {}};
    const qsizetype lastStop = bar > 0 ? body.lastIndexOf(stop, bar - 1) : -1;
    const qsizetype cut = lastStop >= 0 ? lastStop + 1 : bar;
    return {trimmed(QStringView(body).left(cut)), examples(body.mid(cut))};
}

QList<Example> examples(const QString& text)
{
    QString barred = text;
    barred.replace(QChar(0x3002), QLatin1Char('|'));
    QList<Example> result;
    for (const QString& piece : nonEmptyPieces(barred, u"|")) {
        const QString example = trimmedOf(trimmed(piece), QStringLiteral(".\u3002"));
        if (Unicode::graphemeCount(example) < 2)
            continue;
        result.append({example, std::nullopt});
        if (result.size() == 3)
            break;
    }
    return result;
}

QList<Phrase> phrases(const QString& text)
{
    if (text.isEmpty())
        return {};
    QList<Phrase> result;
    for (const QString& marker : phraseMarkers) {
        const qsizetype at = text.indexOf(marker);
        if (at < 0)
            continue;
        QStringList ends = tailMarkers;
        for (const QString& other : phraseMarkers) {
            if (other != marker)
                ends.prepend(other);
        }
        result.append(phraseItems(split(text.mid(at + marker.size()), ends).first));
    }
    if (result.size() > 6)
        result.resize(6);
    return result;
}

QList<Phrase> phraseItems(const QString& text)
{
    QList<Phrase> result;
    for (QString piece : text.split(QStringLiteral(". "))) {
        piece.remove(barGroup());
        piece.remove(grammarNote());
        piece = trimmed(piece);
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        QString phrase = trimmed(QStringView(piece).left(colon));
        phrase.replace(QStringLiteral("  "), QStringLiteral(" "));
        const qsizetype length = Unicode::graphemeCount(phrase);
        if (length < 4 || length > 160 || nonEmptyPieces(phrase, u" ").size() < 2)
            continue;
        result.append({phrase, QString(), std::nullopt});
    }
    return result;
}

}  // namespace Detail

DictionaryEntry parse(const QString& input, const QString& headword)
{
    using namespace Detail;
    QString text = input;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = trimmedBlanksAndLineBreaks(text);
    DictionaryEntry entry{headword, {}, {}, {}, {}};
    if (text.isEmpty())
        return entry;

    QString rest = text;
    const qsizetype matched = caseInsensitivePrefix(text, headword);
    if (matched >= 0) {
        entry.headword = text.left(matched);
        rest = trimmed(QStringView(text).mid(matched));
    }
    rest.remove(homographNumber());

    auto [phonetics, afterPronunciation] = pronunciation(rest, headword);
    auto [partOfSpeech, afterPartOfSpeech] = leadingPartOfSpeech(afterPronunciation);
    auto [forms, afterForms] = wordForms(afterPartOfSpeech);
    rest = partOfSpeech.isEmpty() ? afterForms : partOfSpeech + QLatin1Char(' ') + afterForms;

    const QString kept = split(rest, tailMarkers).first;
    const auto [sensesText, phrasesText] = split(kept, phraseMarkers);
    entry.phonetics = std::move(phonetics);
    entry.forms = std::move(forms);
    entry.senses = senses(sensesText);
    entry.phrases = phrases(phrasesText);
    return entry;
}

}  // namespace NebrikCore::SystemDictionaryParser
