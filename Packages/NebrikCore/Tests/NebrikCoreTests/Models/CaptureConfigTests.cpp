#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Models/RetentionPolicy.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikCore;

namespace {

CaptureConfig config(CaptureConfig::Mode mode, QSet<QString> black, QSet<QString> white, bool paused = false)
{
    CaptureConfig c;
    c.mode = mode;
    c.blacklist = std::move(black);
    c.whitelist = std::move(white);
    c.isPaused = paused;
    return c;
}

TEST(CaptureConfigTests, AllowsCapture)
{
    using Mode = CaptureConfig::Mode;
    const std::optional<QString> absent;
    const std::optional<QString> app = QStringLiteral("org.example.App");
    EXPECT_FALSE(config(Mode::whitelist, {}, {"org.example.App"}, true).allowsCapture(app));
    EXPECT_FALSE(config(Mode::blacklist, {}, {}, true).allowsCapture(absent));
    EXPECT_FALSE(config(Mode::whitelist, {}, {}).allowsCapture(app));
    EXPECT_FALSE(config(Mode::whitelist, {}, {"org.example.App"}).allowsCapture(absent));
    EXPECT_TRUE(config(Mode::whitelist, {}, {"org.example.App"}).allowsCapture(app));
    EXPECT_TRUE(config(Mode::blacklist, {}, {}).allowsCapture(absent));
    EXPECT_TRUE(config(Mode::blacklist, {}, {}).allowsCapture(app));
    EXPECT_FALSE(config(Mode::blacklist, {"org.example.App"}, {}).allowsCapture(app));
    EXPECT_TRUE(config(Mode::blacklist, {"org.example.app"}, {}).allowsCapture(app));
}

TEST(CaptureConfigTests, JsonRequiresEveryKey)
{
    const CaptureConfig defaults = CaptureConfig::defaultConfig();
    EXPECT_EQ(CaptureConfig::fromJson(defaults.toJson()), defaults);
    EXPECT_EQ(defaults.retentionPolicy, RetentionPolicy::defaultPolicy());
    EXPECT_EQ(defaults.activeInterval, 0.2);

    CaptureConfig custom = config(CaptureConfig::Mode::whitelist, {"b", "a"}, {"c"});
    custom.idleAfter = 5;
    custom.retentionPolicy.count = RetentionPolicy::Count::n500;
    const QJsonObject json = custom.toJson();
    EXPECT_EQ(json.value("blacklist").toArray(), (QJsonArray{"a", "b"}));
    EXPECT_EQ(CaptureConfig::fromJson(json), custom);

    for (const char* key : {"mode", "blacklist", "whitelist", "isPaused", "activeInterval", "idleInterval", "idleAfter",
                            "retentionPolicy"}) {
        QJsonObject missing = json;
        missing.remove(key);
        EXPECT_THROW(CaptureConfig::fromJson(missing), Platform::Json::DecodingError) << key;
    }
    QJsonObject wrongCase = json;
    wrongCase.insert("mode", "Whitelist");
    EXPECT_THROW(CaptureConfig::fromJson(wrongCase), Platform::Json::DecodingError);
    EXPECT_EQ(fromRaw<CaptureConfig::Mode>(u"blacklist"), CaptureConfig::Mode::blacklist);
    EXPECT_EQ(fromRaw<CaptureConfig::Mode>(u"grey"), std::nullopt);

    CaptureConfig notFinite;
    notFinite.idleInterval = std::numeric_limits<double>::infinity();
    EXPECT_THROW(notFinite.toJson(), std::invalid_argument);
}

TEST(RetentionPolicyTests, JsonForm)
{
    const RetentionPolicy policy = RetentionPolicy::defaultPolicy();
    EXPECT_EQ(Platform::Json::write(policy.toJson()),
              QByteArray(R"({"age":{"forever":{}},"attachmentByteCap":1073741824,"count":{"unlimited":{}}})"));
    RetentionPolicy custom{RetentionPolicy::Count::n2000, RetentionPolicy::Age::d30, 12345};
    EXPECT_EQ(RetentionPolicy::fromJson(custom.toJson()), custom);
    EXPECT_EQ(RetentionPolicy::limit(RetentionPolicy::Count::n2000), 2000);
    EXPECT_EQ(RetentionPolicy::limit(RetentionPolicy::Count::unlimited), std::nullopt);
    EXPECT_EQ(RetentionPolicy::seconds(RetentionPolicy::Age::d90), 7776000);
    EXPECT_EQ(RetentionPolicy::seconds(RetentionPolicy::Age::forever), std::nullopt);

    const QList<QByteArray> bad{
        R"({"count":{"unlimited":{}},"age":{"forever":{}}})",
        R"({"count":{"unlimited":{},"n100":{}},"age":{"forever":{}},"attachmentByteCap":1})",
        R"({"count":{"n50":{}},"age":{"forever":{}},"attachmentByteCap":1})",
        R"({"count":"unlimited","age":{"forever":{}},"attachmentByteCap":1})",
    };
    for (const QByteArray& text : bad)
        EXPECT_THROW(RetentionPolicy::fromJson(Platform::Json::parse(text)), Platform::Json::DecodingError)
            << text.toStdString();
}

}  // namespace
