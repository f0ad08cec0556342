#pragma once
// The matching core of text expansion: the caller feeds every typed character,
// reports backspaces and resets, and learns the moment a prefix followed by a
// snippet's abbreviation has been typed which clip to insert and how many
// characters to delete first. A character is a grapheme cluster throughout;
// comparisons treat canonically equivalent characters as equal; without case
// sensitivity both sides are lower-cased (full Unicode mapping, no locale).
//
// A plain value: operations change the copy they are called on. The buffer is
// not emptied after a match; the caller resets it when it expands.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikCore {

struct TextExpansionConfig {
    bool isEnabled = false;
    // Introduces every abbreviation; an empty prefix turns matching off.
    QString prefix;
    bool isCaseSensitive = false;

    friend bool operator==(const TextExpansionConfig&, const TextExpansionConfig&) = default;
};

struct TextExpansionTrigger {
    qint64 clipID = 0;
    // A trigger with an empty abbreviation never matches.
    QString abbreviation;

    friend bool operator==(const TextExpansionTrigger&, const TextExpansionTrigger&) = default;
};

struct TextExpansionMatch {
    qint64 clipID = 0;
    // Characters to delete before inserting: the matched prefix and abbreviation.
    qsizetype deleteCount = 0;

    friend bool operator==(const TextExpansionMatch&, const TextExpansionMatch&) = default;
};

class TextExpansionMatcher {
public:
    // Triggers in the caller's order, which decides between equal candidates.
    TextExpansionMatcher(TextExpansionConfig config, QList<TextExpansionTrigger> triggers);

    // Replaces both and empties the buffer.
    void update(TextExpansionConfig config, QList<TextExpansionTrigger> triggers);
    // One typed character (a grapheme cluster); the match it completes, if any.
    std::optional<TextExpansionMatch> feed(const QString& character);
    void backspace();
    void reset();

    const TextExpansionConfig& config() const { return m_config; }
    const QList<TextExpansionTrigger>& triggers() const { return m_triggers; }
    // The most recent characters kept, never more than the longest prefix plus
    // abbreviation.
    const QStringList& buffer() const { return m_buffer; }

private:
    void recomputeMaxTriggerLength();
    std::optional<TextExpansionMatch> match() const;

    TextExpansionConfig m_config;
    QList<TextExpansionTrigger> m_triggers;
    QStringList m_buffer;
    qsizetype m_maxTriggerLength = 0;
};

}  // namespace NebrikCore
