#include "Platform/Dictionary/WordNet.h"

#include "Platform/Text/UnicodeText.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace Platform {

namespace {

constexpr std::array<WordNet::PartOfSpeech, 4> kOrder{WordNet::PartOfSpeech::noun, WordNet::PartOfSpeech::verb,
                                                      WordNet::PartOfSpeech::adjective, WordNet::PartOfSpeech::adverb};

const char* fileSuffix(WordNet::PartOfSpeech pos)
{
    switch (pos) {
    case WordNet::PartOfSpeech::noun: return "noun";
    case WordNet::PartOfSpeech::verb: return "verb";
    case WordNet::PartOfSpeech::adjective: return "adj";
    case WordNet::PartOfSpeech::adverb: return "adv";
    }
    return "noun";
}

// A read-only mapping of one file; empty when it could not be mapped.
class MappedFile {
public:
    explicit MappedFile(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly) || m_file.size() <= 0)
            return;
        if (uchar* data = m_file.map(0, m_file.size()))
            m_bytes = std::string_view(reinterpret_cast<const char*>(data), size_t(m_file.size()));
    }
    std::string_view bytes() const { return m_bytes; }
    bool isMapped() const { return !m_bytes.empty(); }

private:
    QFile m_file;
    std::string_view m_bytes;
};

std::string_view keyOf(std::string_view line)
{
    const size_t space = line.find(' ');
    return space == std::string_view::npos ? line : line.substr(0, space);
}

std::string_view lineAt(std::string_view bytes, size_t start)
{
    const size_t end = bytes.find('\n', start);
    return bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

size_t nextLine(std::string_view bytes, size_t start)
{
    const size_t end = bytes.find('\n', start);
    return end == std::string_view::npos ? bytes.size() : end + 1;
}

// One index.<pos>: lines sorted by their lemma in byte order after the
// licence lines.
class Index {
public:
    explicit Index(const QString& path) : m_file(path)
    {
        const std::string_view bytes = m_file.bytes();
        size_t start = 0;
        while (start < bytes.size() && bytes.substr(start, 2) == "  ")
            start = nextLine(bytes, start);
        m_start = start;
    }
    bool isMapped() const { return m_file.isMapped(); }
    std::string_view bytes() const { return m_file.bytes(); }

    // The offset of the first line whose lemma is not less than the key.
    size_t lowerBound(std::string_view key) const
    {
        const std::string_view bytes = m_file.bytes();
        size_t low = m_start;
        size_t high = bytes.size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            size_t line = middle;
            while (line > low && bytes[line - 1] != '\n')
                --line;
            if (keyOf(lineAt(bytes, line)) < key)
                low = nextLine(bytes, line);
            else
                high = line;
        }
        return low;
    }

    std::optional<std::string_view> find(std::string_view lemma) const
    {
        const size_t at = lowerBound(lemma);
        if (at >= m_file.bytes().size())
            return std::nullopt;
        const std::string_view line = lineAt(m_file.bytes(), at);
        if (keyOf(line) != lemma)
            return std::nullopt;
        return line;
    }

    // The lemmas that begin with the prefix, in order, at most `limit`.
    QList<std::string_view> withPrefix(std::string_view prefix, int limit) const
    {
        QList<std::string_view> found;
        const std::string_view bytes = m_file.bytes();
        for (size_t at = lowerBound(prefix); at < bytes.size() && found.size() < limit; at = nextLine(bytes, at)) {
            const std::string_view key = keyOf(lineAt(bytes, at));
            if (key.substr(0, prefix.size()) != prefix)
                break;
            found.append(key);
        }
        return found;
    }

private:
    MappedFile m_file;
    size_t m_start = 0;
};

QList<std::string_view> fields(std::string_view line)
{
    QList<std::string_view> result;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const size_t end = line.find(' ', at);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > at)
            result.append(line.substr(at, stop - at));
        at = stop;
    }
    return result;
}

std::optional<unsigned long> number(std::string_view text, int base = 10)
{
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The synset offsets of an index line, most frequent sense first.
QList<unsigned long> synsetOffsets(std::string_view line)
{
    // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt offsets...
    const QList<std::string_view> parts = fields(line);
    if (parts.size() < 4)
        return {};
    const std::optional<unsigned long> synsets = number(parts[2]);
    const std::optional<unsigned long> pointers = number(parts[3]);
    if (!synsets || !pointers)
        return {};
    const qsizetype first = 4 + qsizetype(*pointers) + 2;
    QList<unsigned long> offsets;
    for (qsizetype i = first; i < parts.size() && offsets.size() < qsizetype(*synsets); ++i) {
        if (const std::optional<unsigned long> offset = number(parts[i]))
            offsets.append(*offset);
    }
    return offsets;
}

QString readable(std::string_view lemma)
{
    QString text = QString::fromUtf8(lemma.data(), qsizetype(lemma.size()));
    text.replace(u'_', u' ');
    return text;
}

// An adjective's position marker ("(a)", "(p)", "(ip)") is not part of it.
std::string_view withoutMarker(std::string_view word)
{
    if (!word.empty() && word.back() == ')') {
        const size_t open = word.rfind('(');
        if (open != std::string_view::npos && open > 0)
            return word.substr(0, open);
    }
    return word;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

struct ParsedSynset {
    WordNet::Synset synset;
    QList<std::string_view> rawWords;
};

// synset_offset lex_filenum ss_type w_cnt word lex_id [word lex_id...] p_cnt
// [pointers...] [frames...] | gloss
std::optional<ParsedSynset> parseSynset(std::string_view line, WordNet::PartOfSpeech pos)
{
    const size_t bar = line.find(" | ");
    const std::string_view head = line.substr(0, bar);
    const QList<std::string_view> parts = fields(head);
    if (parts.size() < 4)
        return std::nullopt;
    const std::optional<unsigned long> count = number(parts[3], 16);
    if (!count)
        return std::nullopt;
    ParsedSynset parsed;
    parsed.synset.partOfSpeech = pos;
    for (qsizetype i = 0; i < qsizetype(*count) && 4 + 2 * i < parts.size(); ++i) {
        const std::string_view word = withoutMarker(parts[4 + 2 * i]);
        parsed.rawWords.append(word);
        parsed.synset.words.append(readable(word));
    }
    if (bar != std::string_view::npos) {
        std::string_view gloss = line.substr(bar + 3);
        while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == '\r'))
            gloss.remove_suffix(1);
        parsed.synset.gloss = QString::fromUtf8(gloss.data(), qsizetype(gloss.size()));
    }
    return parsed;
}

struct SuffixRule {
    std::string_view suffix;
    std::string_view ending;
};

// WordNet's detachment rules, per part of speech (adverbs have none).
QList<SuffixRule> rules(WordNet::PartOfSpeech pos)
{
    switch (pos) {
    case WordNet::PartOfSpeech::noun:
        return {{"s", ""},      {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
    case WordNet::PartOfSpeech::verb:
        return {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"}, {"ing", ""}};
    case WordNet::PartOfSpeech::adjective: return {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};
    case WordNet::PartOfSpeech::adverb: return {};
    }
    return {};
}

}  // namespace

struct WordNet::Files {
    struct Part {
        std::unique_ptr<Index> index;
        std::unique_ptr<MappedFile> data;
        // "inflected lemma..." lines, sorted by the inflected form: searched
        // like an index, so that opening costs no parsing.
        std::unique_ptr<Index> exceptions;
    };
    std::array<Part, 4> parts;
    bool available = false;

    // The lemmas the exception list of a part of speech gives a form.
    QList<std::string_view> exceptionLemmas(PartOfSpeech pos, std::string_view form) const
    {
        const Index* list = part(pos).exceptions.get();
        const std::optional<std::string_view> line = list->isMapped() ? list->find(form) : std::nullopt;
        QList<std::string_view> lemmas = line ? fields(*line) : QList<std::string_view>{};
        if (!lemmas.isEmpty())
            lemmas.removeFirst();
        return lemmas;
    }

    // The inflected forms whose lists lead to the lemma, in the lists' order.
    QList<std::string_view> formsOf(std::string_view lemma) const
    {
        QList<std::string_view> forms;
        for (const PartOfSpeech pos : kOrder) {
            const std::string_view bytes = part(pos).exceptions->bytes();
            for (size_t at = 0; at < bytes.size(); at = nextLine(bytes, at)) {
                const std::string_view line = lineAt(bytes, at);
                const size_t space = line.find(' ');
                if (space == std::string_view::npos)
                    continue;
                const std::string_view form = line.substr(0, space);
                for (std::string_view rest = line.substr(space + 1); !rest.empty();) {
                    const size_t end = rest.find(' ');
                    if (rest.substr(0, end) == lemma) {
                        if (!forms.contains(form))
                            forms.append(form);
                        break;
                    }
                    if (end == std::string_view::npos)
                        break;
                    rest.remove_prefix(end + 1);
                }
            }
        }
        return forms;
    }

    const Part& part(PartOfSpeech pos) const { return parts[size_t(pos)]; }

    std::optional<ParsedSynset> synset(PartOfSpeech pos, unsigned long offset) const
    {
        const std::string_view bytes = part(pos).data->bytes();
        if (offset >= bytes.size() || (offset > 0 && bytes[offset - 1] != '\n'))
            return std::nullopt;
        return parseSynset(lineAt(bytes, offset), pos);
    }

    bool isLemma(std::string_view lemma) const
    {
        for (const PartOfSpeech pos : kOrder) {
            if (part(pos).index->find(lemma))
                return true;
        }
        return false;
    }
};

WordNet::WordNet(QString folder) : m_folder(std::move(folder)) {}

WordNet::~WordNet() = default;

QString WordNet::defaultFolder()
{
    return QStringLiteral("/usr/share/wordnet");
}

QString WordNet::name(PartOfSpeech partOfSpeech)
{
    switch (partOfSpeech) {
    case PartOfSpeech::noun: return QStringLiteral("noun");
    case PartOfSpeech::verb: return QStringLiteral("verb");
    case PartOfSpeech::adjective: return QStringLiteral("adjective");
    case PartOfSpeech::adverb: return QStringLiteral("adverb");
    }
    return {};
}

const WordNet::Files* WordNet::files() const
{
    std::call_once(m_once, [this] {
        auto files = std::make_unique<Files>();
        bool complete = true;
        for (const PartOfSpeech pos : kOrder) {
            Files::Part& part = files->parts[size_t(pos)];
            const QString suffix = QString::fromLatin1(fileSuffix(pos));
            part.index = std::make_unique<Index>(m_folder + QStringLiteral("/index.") + suffix);
            part.data = std::make_unique<MappedFile>(m_folder + QStringLiteral("/data.") + suffix);
            complete = complete && part.index->isMapped() && part.data->isMapped();
            part.exceptions = std::make_unique<Index>(m_folder + u'/' + suffix + QStringLiteral(".exc"));
        }
        files->available = complete;
        m_files = std::move(files);
    });
    return m_files->available ? m_files.get() : nullptr;
}

bool WordNet::isAvailable() const
{
    return files() != nullptr;
}

std::optional<QString> WordNet::lemma(QStringView word) const
{
    const Files* database = files();
    if (!database)
        return std::nullopt;
    QString normalised = UnicodeText::lowercased(UnicodeText::trimmed(word));
    normalised.replace(u' ', u'_');
    if (normalised.isEmpty())
        return std::nullopt;
    // WordNet's lemmas are ASCII: anything else is not among them.
    for (const QChar c : normalised) {
        if (c.unicode() > 0x7E || c.unicode() < 0x21)
            return std::nullopt;
    }
    const QByteArray key = normalised.toLatin1();
    const std::string_view view(key.constData(), size_t(key.size()));
    for (const PartOfSpeech pos : kOrder) {
        for (const std::string_view lemma : database->exceptionLemmas(pos, view)) {
            if (database->part(pos).index->find(lemma))
                return QString::fromLatin1(lemma.data(), qsizetype(lemma.size()));
        }
    }
    if (database->isLemma(view))
        return normalised;
    for (const PartOfSpeech pos : kOrder) {
        for (const SuffixRule& rule : rules(pos)) {
            if (view.size() <= rule.suffix.size() || view.substr(view.size() - rule.suffix.size()) != rule.suffix)
                continue;
            std::string base(view.substr(0, view.size() - rule.suffix.size()));
            base += rule.ending;
            if (database->part(pos).index->find(base))
                return QString::fromStdString(base);
        }
    }
    return std::nullopt;
}

std::optional<WordNet::Entry> WordNet::entry(QStringView word, int phraseLimit) const
{
    const std::optional<QString> found = lemma(word);
    if (!found)
        return std::nullopt;
    const Files* database = files();
    const QByteArray key = found->toLatin1();
    const std::string_view lemmaView(key.constData(), size_t(key.size()));

    Entry entry;
    for (const PartOfSpeech pos : kOrder) {
        const std::optional<std::string_view> line = database->part(pos).index->find(lemmaView);
        if (!line)
            continue;
        for (const unsigned long offset : synsetOffsets(*line)) {
            std::optional<ParsedSynset> parsed = database->synset(pos, offset);
            if (!parsed)
                continue;
            if (entry.headword.isEmpty()) {
                for (qsizetype i = 0; i < parsed->rawWords.size(); ++i) {
                    if (equalIgnoringCase(parsed->rawWords[i], lemmaView)) {
                        entry.headword = parsed->synset.words[i];
                        break;
                    }
                }
            }
            entry.synsets.append(std::move(parsed->synset));
        }
    }
    if (entry.synsets.isEmpty())
        return std::nullopt;
    if (entry.headword.isEmpty())
        entry.headword = readable(lemmaView);

    for (const std::string_view form : database->formsOf(lemmaView))
        entry.irregularForms.append(readable(form));

    // The phrases of all parts of speech, merged in byte order, each once.
    const std::string prefix = std::string(lemmaView) + '_';
    QList<std::string_view> phrases;
    for (const PartOfSpeech pos : kOrder)
        phrases += database->part(pos).index->withPrefix(prefix, phraseLimit);
    std::sort(phrases.begin(), phrases.end());
    phrases.erase(std::unique(phrases.begin(), phrases.end()), phrases.end());
    for (const std::string_view phrase : phrases) {
        if (entry.phrases.size() >= phraseLimit)
            break;
        QString gloss;
        for (const PartOfSpeech pos : kOrder) {
            const std::optional<std::string_view> line = database->part(pos).index->find(phrase);
            const QList<unsigned long> offsets = line ? synsetOffsets(*line) : QList<unsigned long>{};
            if (offsets.isEmpty())
                continue;
            if (const std::optional<ParsedSynset> parsed = database->synset(pos, offsets.first()))
                gloss = parsed->synset.gloss;
            break;
        }
        entry.phrases.append({readable(phrase), gloss});
    }
    return entry;
}

}  // namespace Platform
