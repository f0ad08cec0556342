// The engine list's entries and the list rules that reading it needs: tables of
// lists in and lists out, the shown name and completeness, and the JSON form.
#include "NebrikCore/Translation/TranslationCardLayout.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikCore/Translation/TranslationProviderTemplate.h"
#include "Platform/Json/JsonCodec.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace NebrikCore;
using Configuration = TranslationProviderConfiguration;
using Kind = Configuration::Kind;
namespace List = TranslationProviderList;

namespace {

Configuration entry(const QString& id, Kind kind, const QString& name = QString())
{
    return {id, name, kind, QString(), QString(), true, id};
}

QStringList ids(const QList<Configuration>& list)
{
    QStringList result;
    for (const Configuration& c : list)
        result << c.id;
    return result;
}

}  // namespace

TEST(TranslationProviderList, NormalizedKeepsTheFirstOfEachKeyAndExactlyOneCanonicalOnDeviceEntry)
{
    const Configuration a = entry("a", Kind::openAICompatible);
    const Configuration b = entry("b", Kind::deepL);
    const Configuration namedOnDevice = entry("mine", Kind::appleOnDevice, "My engine");
    struct Case {
        const char* name;
        QList<Configuration> in;
        QStringList out;
    };
    const Case cases[] = {
        {"empty", {}, {"apple"}},
        {"one cloud entry", {a}, {"apple", "a"}},
        {"a named on-device entry in the middle", {a, namedOnDevice, b}, {"a", "apple", "b"}},
        {"two on-device entries", {namedOnDevice, entry("other", Kind::appleOnDevice)}, {"apple"}},
        {"repeated id", {a, entry("a", Kind::deepL), b}, {"apple", "a", "b"}},
        {"a cloud entry with the id apple", {b, entry("apple", Kind::anthropic)}, {"b", "apple"}},
    };
    for (const Case& c : cases) {
        const QList<Configuration> result = List::normalized(c.in);
        EXPECT_EQ(ids(result), c.out) << c.name;
        for (const Configuration& kept : result) {
            if (kept.id == QLatin1String("apple")) {
                EXPECT_EQ(kept, Configuration::apple()) << c.name;
            }
        }
    }
    // The first of a repeated id wins, whole.
    EXPECT_EQ(List::normalized({a, entry("a", Kind::deepL)}).at(1), a);
}

TEST(TranslationProviderList, LegacyDefaultAndResolvePickTheEntryOrFallBack)
{
    const QList<Configuration> list = {entry("a", Kind::deepL), entry("b", Kind::deepL), entry("c", Kind::deepL)};
    EXPECT_EQ(ids(List::applyingLegacyDefault(list, std::nullopt)), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ids(List::applyingLegacyDefault(list, QStringLiteral("zzz"))), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ids(List::applyingLegacyDefault(list, QStringLiteral("c"))), QStringList({"c", "a", "b"}));

    EXPECT_EQ(List::resolve(QStringLiteral("b"), list).id, QStringLiteral("b"));
    EXPECT_EQ(List::resolve(QStringLiteral("zzz"), list).id, QStringLiteral("a"));
    EXPECT_EQ(List::resolve(std::nullopt, list).id, QStringLiteral("a"));
    EXPECT_EQ(List::resolve(QStringLiteral("b"), {}), Configuration::apple());
}

TEST(TranslationProviderConfiguration, NameAndCompletenessFollowTheKind)
{
    const auto localized = [](const QString& key) -> QString {
        return QStringLiteral("<") + key + QStringLiteral(">");
    };
    EXPECT_EQ(entry("x", Kind::deepL, " \n\t").displayName(localized), QStringLiteral("<translate.kind.deepl>"));
    EXPECT_EQ(entry("x", Kind::anthropic, "  Work Claude \n").displayName(localized), QStringLiteral("Work Claude"));
    EXPECT_EQ(Configuration::apple().displayName(localized), QStringLiteral("<translate.kind.apple>"));

    struct Case {
        Kind kind;
        QString endpoint;
        QString model;
        bool complete;
    };
    const Case cases[] = {
        {.kind = Kind::appleOnDevice, .endpoint = "", .model = "", .complete = true},
        {.kind = Kind::deepL, .endpoint = "", .model = "", .complete = true},
        {.kind = Kind::openAICompatible, .endpoint = "", .model = "", .complete = false},
        {.kind = Kind::openAICompatible, .endpoint = "https://api.example/v1", .model = " ", .complete = false},
        {.kind = Kind::anthropic, .endpoint = "https://api.example/v1", .model = "model", .complete = true},
        {.kind = Kind::anthropic, .endpoint = "\n", .model = "model", .complete = false},
    };
    for (const Case& c : cases) {
        Configuration configuration = entry("x", c.kind);
        configuration.endpoint = c.endpoint;
        configuration.model = c.model;
        EXPECT_EQ(configuration.isComplete(), c.complete)
            << toRaw(c.kind).toStdString() << " " << c.endpoint.toStdString();
    }
}

TEST(TranslationProviderConfiguration, JsonHasTheSevenKeysAllRequiredAndExactKinds)
{
    const Configuration paid{"deepl", "DeepL", Kind::deepL, "", "", false, "deepl-account"};
    const QJsonObject json = paid.toJson();
    EXPECT_EQ(json.keys(),
              QStringList({"deepLUsesFreeAPI", "endpoint", "id", "keychainAccount", "kind", "model", "name"}));
    EXPECT_EQ(json.value("kind").toString(), QStringLiteral("deepL"));
    EXPECT_EQ(Configuration::fromJson(json), paid);

    QJsonObject wrongCase = json;
    wrongCase.insert("kind", "appleondevice");
    EXPECT_THROW(Configuration::fromJson(wrongCase), Platform::Json::DecodingError);
    for (const QString& key : json.keys()) {
        QJsonObject missing = json;
        missing.remove(key);
        EXPECT_THROW(Configuration::fromJson(missing), Platform::Json::DecodingError) << key.toStdString();
    }
    QJsonObject wrongType = json;
    wrongType.insert("deepLUsesFreeAPI", "yes");
    EXPECT_THROW(Configuration::fromJson(wrongType), Platform::Json::DecodingError);
}

TEST(TranslationProviderList, MovedEndsTheEntryAtTheClampedDestination)
{
    const QList<Configuration> list = {entry("A", Kind::deepL), entry("B", Kind::deepL), entry("C", Kind::deepL)};
    const struct {
        qsizetype from;
        qsizetype to;
        QStringList out;
    } cases[] = {
        {.from = 0, .to = 2, .out = {"B", "C", "A"}},  {.from = 2, .to = 0, .out = {"C", "A", "B"}},
        {.from = 0, .to = 10, .out = {"B", "C", "A"}}, {.from = 1, .to = -4, .out = {"B", "A", "C"}},
        {.from = 3, .to = 0, .out = {"A", "B", "C"}},  {.from = -1, .to = 0, .out = {"A", "B", "C"}},
        {.from = 1, .to = 1, .out = {"A", "B", "C"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(List::moved(list, c.from, c.to)), c.out) << c.from << " → " << c.to;
    EXPECT_TRUE(List::moved({}, 0, 0).isEmpty());
}

TEST(TranslationProviderTemplate, TemplatesMakeEntriesUnderFreshIds)
{
    using Template = TranslationProviderTemplate;
    // Raw values are stored in settings files; they never change.
    QStringList raws;
    for (const Template t : allCases<Template>())
        raws << toRaw(t);
    EXPECT_EQ(raws, QStringList({"openAI", "deepSeek", "claude", "deepL", "customOpenAICompatible"}));

    const Configuration openAI = ProviderTemplate::configuration(Template::openAI, "openAI-2");
    EXPECT_EQ(openAI, (Configuration{"openAI-2", "OpenAI", Kind::openAICompatible, "https://api.openai.com/v1",
                                     "gpt-4o-mini", true, "openAI-2"}));
    EXPECT_EQ(ProviderTemplate::configuration(Template::deepSeek, "d").endpoint, "https://api.deepseek.com/v1");
    EXPECT_EQ(ProviderTemplate::configuration(Template::claude, "c"),
              (Configuration{"c", "Claude", Kind::anthropic, "https://api.anthropic.com/v1",
                             "claude-haiku-4-5-20251001", true, "c"}));
    for (const Template t : {Template::openAI, Template::deepSeek, Template::claude})
        EXPECT_TRUE(ProviderTemplate::endpoint(t).endsWith("/v1")) << toRaw(t).toStdString();
    EXPECT_TRUE(ProviderTemplate::configuration(Template::deepL, "deepL").isComplete());
    const Configuration custom = ProviderTemplate::configuration(Template::customOpenAICompatible, "x");
    EXPECT_FALSE(custom.isComplete());
    EXPECT_EQ(custom.name, "");
    EXPECT_EQ(ProviderTemplate::titleKey(Template::customOpenAICompatible), "translate.provider.custom");
    EXPECT_EQ(ProviderTemplate::titleKey(Template::deepL), std::nullopt);

    EXPECT_EQ(List::freshID(Template::openAI, {entry("openAI-2", Kind::openAICompatible)}), "openAI");
    EXPECT_EQ(List::freshID(Template::openAI,
                            {entry("openAI", Kind::openAICompatible), entry("openAI-2", Kind::openAICompatible)}),
              "openAI-3");
    EXPECT_EQ(List::freshID(Template::deepL, {}), "deepL");
}

TEST(TranslationCardLayout, EachLayoutSwitchesToTheOther)
{
    using Layout = TranslationCardLayout;
    EXPECT_EQ(fromRaw<Layout>(u"vertical"), Layout::vertical);
    EXPECT_EQ(fromRaw<Layout>(u"horizontal"), Layout::horizontal);
    EXPECT_EQ(fromRaw<Layout>(u"Vertical"), std::nullopt);
    EXPECT_EQ(CardLayout::toggled(Layout::vertical), Layout::horizontal);
    EXPECT_EQ(CardLayout::toggled(Layout::horizontal), Layout::vertical);
    EXPECT_EQ(CardLayout::switchSymbol(Layout::vertical), "rectangle.split.2x1");
    EXPECT_EQ(CardLayout::switchTooltipKey(Layout::vertical), "translate.card.layout.horizontal");
    EXPECT_EQ(CardLayout::switchSymbol(Layout::horizontal), "rectangle.split.1x2");
    EXPECT_EQ(CardLayout::switchTooltipKey(Layout::horizontal), "translate.card.layout.vertical");
}
