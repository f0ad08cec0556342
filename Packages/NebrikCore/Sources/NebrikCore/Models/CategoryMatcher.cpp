#include "NebrikCore/Models/CategoryMatcher.h"

#include "NebrikCore/Search/SearchHighlight.h"
#include "Platform/Text/UnicodeText.h"

#include <algorithm>
#include <limits>

namespace NebrikCore::CategoryMatcher {

namespace {

namespace UT = Platform::UnicodeText;

bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// The texts textContains searches, in order: plain text, preview, source name.
QList<QStringView> haystacks(const ClipItem& clip)
{
    QList<QStringView> texts;
    if (clip.plainText)
        texts.append(*clip.plainText);
    texts.append(clip.preview);
    if (clip.source && clip.source->name)
        texts.append(*clip.source->name);
    return texts;
}

bool appMatches(const AppRef& ref, const ClipItem& clip)
{
    if (present(ref.bundleID) && clip.source && clip.source->bundleID &&
        UT::canonicallyEqual(*ref.bundleID, *clip.source->bundleID))
        return true;
    if (present(ref.name)) {
        const QString sourceName = clip.source ? clip.source->name.value_or(QString()) : QString();
        return caselessEqual(*ref.name, sourceName);
    }
    return false;
}

struct PredicateTest {
    const ClipItem& clip;
    const QDateTime& now;
    const QTimeZone& zone;

    bool operator()(const CategoryPredicate::Kind& c) const { return c.kinds.contains(clip.kind); }
    bool operator()(const CategoryPredicate::Subkind& c) const { return c.subkinds.contains(clip.subkind); }
    bool operator()(const CategoryPredicate::Type& c) const
    {
        return c.kinds.contains(clip.kind) || c.subkinds.contains(clip.subkind);
    }
    bool operator()(const CategoryPredicate::App& c) const
    {
        return std::any_of(c.apps.begin(), c.apps.end(), [&](const AppRef& ref) { return appMatches(ref, clip); });
    }
    bool operator()(const CategoryPredicate::DateRange& c) const { return matches(c.range, clip.createdAt, now, zone); }
    bool operator()(const CategoryPredicate::TextContains& c) const
    {
        const QString needle = UT::trimmed(c.text);
        if (needle.isEmpty())
            return false;
        const QList<QStringView> texts = haystacks(clip);
        return std::any_of(texts.begin(), texts.end(),
                           [&](QStringView text) { return SearchHighlight::contains(needle, text); });
    }
    bool operator()(const CategoryPredicate::IsSnippet&) const { return clip.isSnippet; }
    bool operator()(const CategoryPredicate::SizeAtLeastKB& c) const
    {
        const std::optional<qint64> bytes = minimumBytes(c.kilobytes);
        return bytes && clip.byteSize >= *bytes;
    }
    bool operator()(const CategoryPredicate::ManualCategory& c) const
    {
        return clip.manualCategoryID && UT::canonicallyEqual(*clip.manualCategoryID, c.categoryID);
    }
};

struct Effectiveness {
    bool operator()(const CategoryPredicate::Kind& c) const { return !c.kinds.isEmpty(); }
    bool operator()(const CategoryPredicate::Subkind& c) const { return !c.subkinds.isEmpty(); }
    bool operator()(const CategoryPredicate::Type& c) const { return !c.kinds.isEmpty() || !c.subkinds.isEmpty(); }
    bool operator()(const CategoryPredicate::App& c) const
    {
        return std::any_of(c.apps.begin(), c.apps.end(),
                           [](const AppRef& ref) { return present(ref.bundleID) || present(ref.name); });
    }
    bool operator()(const CategoryPredicate::DateRange&) const { return true; }
    bool operator()(const CategoryPredicate::TextContains& c) const { return !UT::isBlank(c.text); }
    bool operator()(const CategoryPredicate::IsSnippet&) const { return true; }
    bool operator()(const CategoryPredicate::SizeAtLeastKB& c) const { return c.kilobytes >= 1; }
    bool operator()(const CategoryPredicate::ManualCategory& c) const { return !c.categoryID.isEmpty(); }
};

// now minus max(days, 0) whole days, formed in floating-point seconds as a
// cut that may lie far outside what QDateTime holds.
double cutSeconds(qint64 days, const QDateTime& now)
{
    return double(now.toMSecsSinceEpoch()) / 1000.0 - double(std::max<qint64>(days, 0)) * 86400.0;
}

double secondsOf(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

}  // namespace

bool isEffective(const CategoryPredicate& predicate)
{
    return std::visit(Effectiveness{}, predicate.value);
}

std::optional<qint64> minimumBytes(qint64 kilobytes)
{
    if (kilobytes > std::numeric_limits<qint64>::max() / 1024 || kilobytes < std::numeric_limits<qint64>::min() / 1024)
        return std::nullopt;
    return kilobytes * 1024;
}

bool matches(const DateRangeRule& range, const QDateTime& createdAt, const QDateTime& now, const QTimeZone& zone)
{
    if (const auto* lastDays = std::get_if<DateRangeRule::LastDays>(&range.value))
        return secondsOf(createdAt) >= cutSeconds(lastDays->days, now);
    if (const auto* olderThan = std::get_if<DateRangeRule::OlderThanDays>(&range.value))
        return secondsOf(createdAt) < cutSeconds(olderThan->days, now);
    return createdAt >= now.toTimeZone(zone).date().startOfDay(zone);
}

bool matches(const CategoryPredicate& predicate, const ClipItem& clip, const QDateTime& now, const QTimeZone& zone)
{
    return std::visit(PredicateTest{clip, now, zone}, predicate.value);
}

bool matches(const CategoryRule& rule, const ClipItem& clip, const QDateTime& now, const QTimeZone& zone)
{
    bool anyEffective = false;
    for (const CategoryPredicate& predicate : rule.predicates) {
        if (!isEffective(predicate))
            continue;
        anyEffective = true;
        const bool hit = matches(predicate, clip, now, zone);
        if (rule.combinator == CategoryRule::Combinator::all && !hit)
            return false;
        if (rule.combinator == CategoryRule::Combinator::any && hit)
            return true;
    }
    return !anyEffective || rule.combinator == CategoryRule::Combinator::all;
}

}  // namespace NebrikCore::CategoryMatcher
