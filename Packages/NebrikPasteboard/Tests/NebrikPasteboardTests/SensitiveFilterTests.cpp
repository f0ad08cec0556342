#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/SensitiveFilter.h"
#include "NebrikPasteboard/SourceAttribution.h"

#include <gtest/gtest.h>

using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

const std::optional<QString> kNone;
const std::optional<QString> kEditor = QStringLiteral("org.example.Editor");
const std::optional<QString> kVault = QStringLiteral("org.example.Vault");

CaptureConfig withMode(CaptureConfig::Mode mode, QSet<QString> black = {}, QSet<QString> white = {})
{
    CaptureConfig config;
    config.mode = mode;
    config.blacklist = std::move(black);
    config.whitelist = std::move(white);
    return config;
}

TEST(SensitiveFilterTests, Rules)
{
    using Mode = CaptureConfig::Mode;
    const QStringList text{UTI::plainText};
    const CaptureConfig open = withMode(Mode::blacklist);
    EXPECT_FALSE(SensitiveFilter::allows({UTI::plainText, UTI::transient}, kNone, kNone, open));
    for (const QString& marker : UTI::doNotRecordMarkers())
        EXPECT_FALSE(SensitiveFilter::allows({marker}, kEditor, kEditor, open)) << marker.toStdString();
    EXPECT_TRUE(SensitiveFilter::allows({UTI::plainText, UTI::source}, kEditor, kEditor, open));

    const CaptureConfig blockVault = withMode(Mode::blacklist, {*kVault});
    EXPECT_FALSE(SensitiveFilter::allows(text, kVault, kNone, blockVault));
    EXPECT_FALSE(SensitiveFilter::allows(text, kEditor, kVault, blockVault));  // only the frontmost is listed
    EXPECT_TRUE(SensitiveFilter::allows(text, kNone, kNone, blockVault));
    EXPECT_TRUE(SensitiveFilter::allows(text, kEditor, kEditor, blockVault));

    const CaptureConfig onlyEditor = withMode(Mode::whitelist, {}, {*kEditor});
    EXPECT_TRUE(SensitiveFilter::allows(text, kEditor, kVault, onlyEditor));
    EXPECT_FALSE(SensitiveFilter::allows(text, kNone, kEditor, onlyEditor));

    CaptureConfig paused = open;
    paused.isPaused = true;
    EXPECT_FALSE(SensitiveFilter::allows(text, kEditor, kEditor, paused));
}

TEST(SourceAttributionTests, MarkerBundleID)
{
    using SourceAttribution::markerBundleID;
    EXPECT_EQ(markerBundleID(QByteArray("org.example.Editor\n")), kEditor);
    EXPECT_EQ(markerBundleID(QByteArray("\x01 org.example.Editor\x7f\x00", 22)), kEditor);
    EXPECT_EQ(markerBundleID(std::nullopt), std::nullopt);
    EXPECT_EQ(markerBundleID(QByteArray()), std::nullopt);
    EXPECT_EQ(markerBundleID(QByteArray("org.example Editor")), std::nullopt);
    EXPECT_EQ(markerBundleID(QByteArray("org/example")), std::nullopt);
    EXPECT_EQ(markerBundleID(QByteArray("org.\xC3\xA9xample")), std::nullopt);
    EXPECT_EQ(markerBundleID(QByteArray("org.\xFF")), std::nullopt);
    EXPECT_EQ(markerBundleID(QByteArray(255, 'a')), QString(255, 'a'));
    EXPECT_EQ(markerBundleID(QByteArray(256, 'a')), std::nullopt);
}

TEST(SourceAttributionTests, Resolve)
{
    int calls = 0;
    auto name = [&calls](const QString& id) -> std::optional<QString> {
        ++calls;
        return id == *kVault ? std::optional<QString>("Vault") : std::nullopt;
    };
    const SourceApp frontmost{kEditor, QStringLiteral("Editor")};
    EXPECT_EQ(SourceAttribution::resolve(kNone, frontmost, name), frontmost);
    EXPECT_EQ(SourceAttribution::resolve(kEditor, frontmost, name), frontmost);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SourceAttribution::resolve(kVault, frontmost, name), (SourceApp{kVault, "Vault"}));
    EXPECT_EQ(SourceAttribution::resolve(QStringLiteral("org.other"), std::nullopt, name),
              (SourceApp{"org.other", std::nullopt}));
    EXPECT_EQ(SourceAttribution::resolve(kEditor, SourceApp{std::nullopt, "Nameless"}, name),
              (SourceApp{kEditor, std::nullopt}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(SourceAttribution::resolve(kNone, std::nullopt, name), std::nullopt);
}

}  // namespace
