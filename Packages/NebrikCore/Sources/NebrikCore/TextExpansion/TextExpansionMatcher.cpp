#include "NebrikCore/TextExpansion/TextExpansionMatcher.h"

#include "Platform/Text/UnicodeText.h"

namespace NebrikCore {

namespace {

namespace UT = Platform::UnicodeText;

// A text as characters in the form they are compared in: lower-cased unless
// case-sensitive, each character canonically composed.
QStringList comparable(const QString& text, bool caseSensitive)
{
    QStringList characters = UT::graphemeClusters(caseSensitive ? text : UT::lowercased(text));
    for (QString& character : characters)
        character = UT::nfc(character);
    return characters;
}

bool endsWith(const QStringList& text, const QStringList& tail)
{
    if (tail.size() > text.size())
        return false;
    const qsizetype offset = text.size() - tail.size();
    for (qsizetype i = 0; i < tail.size(); ++i)
        if (text[offset + i] != tail[i])
            return false;
    return true;
}

// A proper beginning: shorter, or of equal length but different, is checked by
// the caller through inequality.
bool beginsWith(const QStringList& text, const QStringList& head)
{
    if (head.size() > text.size())
        return false;
    for (qsizetype i = 0; i < head.size(); ++i)
        if (text[i] != head[i])
            return false;
    return true;
}

}  // namespace

TextExpansionMatcher::TextExpansionMatcher(TextExpansionConfig config, QList<TextExpansionTrigger> triggers)
    : m_config(std::move(config)), m_triggers(std::move(triggers))
{
    recomputeMaxTriggerLength();
}

void TextExpansionMatcher::update(TextExpansionConfig config, QList<TextExpansionTrigger> triggers)
{
    m_config = std::move(config);
    m_triggers = std::move(triggers);
    recomputeMaxTriggerLength();
    m_buffer.clear();
}

std::optional<TextExpansionMatch> TextExpansionMatcher::feed(const QString& character)
{
    if (!m_config.isEnabled || m_config.prefix.isEmpty()) {
        m_buffer.clear();
        return std::nullopt;
    }
    // A caller may hand over more than one cluster at once; keep them apart.
    m_buffer.append(UT::graphemeClusters(character));
    if (m_maxTriggerLength >= 1 && m_buffer.size() > m_maxTriggerLength)
        m_buffer.remove(0, m_buffer.size() - m_maxTriggerLength);
    return match();
}

void TextExpansionMatcher::backspace()
{
    if (!m_buffer.isEmpty())
        m_buffer.removeLast();
}

void TextExpansionMatcher::reset()
{
    m_buffer.clear();
}

void TextExpansionMatcher::recomputeMaxTriggerLength()
{
    const qsizetype prefixLength = UT::graphemeCount(m_config.prefix);
    m_maxTriggerLength = prefixLength;
    for (const TextExpansionTrigger& trigger : m_triggers)
        m_maxTriggerLength = std::max(m_maxTriggerLength, prefixLength + UT::graphemeCount(trigger.abbreviation));
}

std::optional<TextExpansionMatch> TextExpansionMatcher::match() const
{
    const bool caseSensitive = m_config.isCaseSensitive;
    const QStringList typed = comparable(m_buffer.join(QString()), caseSensitive);

    QList<qsizetype> indices;
    QList<QStringList> tokens;
    for (qsizetype i = 0; i < m_triggers.size(); ++i) {
        if (m_triggers[i].abbreviation.isEmpty())
            continue;
        indices.append(i);
        tokens.append(comparable(m_config.prefix + m_triggers[i].abbreviation, caseSensitive));
    }

    std::optional<qsizetype> best;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        if (!endsWith(typed, tokens[t]))
            continue;
        bool shadowed = false;
        for (qsizetype o = 0; o < tokens.size() && !shadowed; ++o)
            shadowed = tokens[o] != tokens[t] && beginsWith(tokens[o], tokens[t]);
        if (shadowed)
            continue;
        if (!best || tokens[t].size() > tokens[*best].size())
            best = t;
    }
    if (!best)
        return std::nullopt;
    return TextExpansionMatch{m_triggers[indices[*best]].clipID, tokens[*best].size()};
}

}  // namespace NebrikCore
