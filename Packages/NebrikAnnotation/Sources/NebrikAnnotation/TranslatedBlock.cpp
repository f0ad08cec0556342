#include "NebrikAnnotation/TranslatedBlock.h"

#include "NebrikAnnotation/ValueSupport.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QHashFunctions>
#include <QStringList>
#include <algorithm>

namespace NebrikAnnotation {

namespace {

std::size_t hashOptionalString(std::size_t seed, const std::optional<QString>& text)
{
    if (!text)
        return ValueSupport::combine(seed, 0);
    return ValueSupport::combine(ValueSupport::combine(seed, 1), qHash(*text, 0));
}

bool isSpaceOrTab(QChar c)
{
    // Horizontal white space only: line breaks stay.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

}  // namespace

QString TranslatedBlock::displayedText() const
{
    if (!showsSource && !target.isEmpty())
        return target;
    return source;
}

QString TranslatedBlock::translationBody() const
{
    if (!marker || !target.startsWith(*marker))
        return target;
    // The marker's characters are dropped, whole grapheme clusters.
    const qsizetype markerCharacters = Platform::UnicodeText::graphemeCount(*marker);
    const QList<qsizetype> bounds = Platform::UnicodeText::graphemeBoundaries(target);
    const qsizetype start = bounds[std::min(markerCharacters, bounds.size() - 1)];
    qsizetype from = start, to = target.size();
    while (from < to && isSpaceOrTab(target[from]))
        ++from;
    while (to > from && isSpaceOrTab(target[to - 1]))
        --to;
    return target.mid(from, to - from);
}

QJsonObject TranslatedBlock::toJson() const
{
    QJsonObject o{{QStringLiteral("source"), source},
                  {QStringLiteral("target"), target},
                  {QStringLiteral("targetLanguage"), targetLanguage},
                  {QStringLiteral("showsSource"), showsSource},
                  {QStringLiteral("fontSizeLocked"), fontSizeLocked},
                  {QStringLiteral("isHidden"), isHidden}};
    Platform::Json::putOptional(o, QStringLiteral("sourceLanguage"), sourceLanguage);
    Platform::Json::putOptional(o, QStringLiteral("marker"), marker);
    return o;
}

TranslatedBlock TranslatedBlock::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader r(value);
    TranslatedBlock block;
    block.source = r.string(u"source");
    block.target = r.string(u"target");
    block.sourceLanguage = r.optionalString(u"sourceLanguage");
    block.targetLanguage = r.string(u"targetLanguage");
    block.showsSource = r.boolean(u"showsSource");
    block.fontSizeLocked = r.boolean(u"fontSizeLocked");
    block.marker = r.optionalString(u"marker");
    block.isHidden = r.boolean(u"isHidden");
    return block;
}

std::size_t qHash(const TranslatedBlock& b, std::size_t seed)
{
    using ValueSupport::combine;
    seed = combine(seed, qHash(b.source, 0));
    seed = combine(seed, qHash(b.target, 0));
    seed = hashOptionalString(seed, b.sourceLanguage);
    seed = combine(seed, qHash(b.targetLanguage, 0));
    seed = combine(seed, b.showsSource);
    seed = combine(seed, b.fontSizeLocked);
    seed = hashOptionalString(seed, b.marker);
    return combine(seed, b.isHidden);
}

QString TranslatedBlockText::joined(const QList<TranslatedBlock>& blocks)
{
    QStringList parts;
    for (const TranslatedBlock& block : blocks) {
        const QString text = Platform::UnicodeText::trimmed(block.target);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(u'\n');
}

}  // namespace NebrikAnnotation
