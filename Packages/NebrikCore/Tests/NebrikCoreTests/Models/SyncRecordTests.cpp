// The sync record of a clip: field groups, the clock text and packed representations.
#include "NebrikCore/Models/SyncFields.h"
#include "NebrikCore/Models/SyncItemSnapshot.h"
#include "Platform/Json/JsonCodec.h"
#include "TestSupport/TestSupport.h"

#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>

using namespace NebrikCore;

namespace NebrikCore {
void PrintTo(const SyncClocks& clocks, std::ostream* os)
{
    for (const std::optional<SyncDate>& clock : {clocks.content, clocks.metadata, clocks.lifecycle})
        *os << (clock ? QByteArray::number(*clock, 'g', 17).toStdString() : std::string("nil")) << " ";
}
}  // namespace NebrikCore

namespace {

using TestSupport::PrintTo;
using G = SyncFieldGroup;
namespace Json = Platform::Json;

TEST(SyncFieldGroup, RawValuesAndOrder)
{
    EXPECT_EQ(allCases<G>(), (QList<G>{G::content, G::metadata, G::lifecycle}));
    EXPECT_EQ(toRaw(G::metadata), "metadata");
    EXPECT_EQ(fromRaw<G>(u"lifecycle"), G::lifecycle);
    EXPECT_EQ(fromRaw<G>(u"Content"), std::nullopt);
}

TEST(SyncClocks, ClockTextHasSortedKeysAndNoWhiteSpace)
{
    EXPECT_EQ(SyncClocks().encoded(), std::nullopt);
    EXPECT_EQ((SyncClocks{std::nullopt, std::nullopt, 5.0}).encoded(), QStringLiteral(R"({"l":5})"));
    EXPECT_EQ((SyncClocks{1.5, 1700000000.25, 2.0}).encoded(), QStringLiteral(R"({"c":1.5,"l":2,"m":1700000000.25})"));
    EXPECT_EQ((SyncClocks{1.5, 3.0, std::nullopt}).encoded(), QStringLiteral(R"({"c":1.5,"m":3})"));
    // Seconds since 1970, not 2001.
    const SyncDate epoch2001 = syncDate(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(SyncClocks{}.bumping(G::content, epoch2001).encoded(), QStringLiteral(R"({"c":978307200})"));
    // A clock no JSON number can hold is not written.
    EXPECT_EQ((SyncClocks{NAN, 1.0, std::nullopt}).encoded(), std::nullopt);
    EXPECT_EQ((SyncClocks{1.0, INFINITY, std::nullopt}).encoded(), std::nullopt);
}

TEST(SyncClocks, UndecodableTextGivesUnsetClocks)
{
    struct Case {
        std::optional<QString> text;
        SyncClocks expected;
    } cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral("not json"), {}},
        {QStringLiteral("{}"), {}},
        {QStringLiteral("[1]"), {}},
        {QStringLiteral("12"), {}},
        {QStringLiteral(R"({"c":"12"})"), {}},
        {QStringLiteral(R"({"c":1,"m":true})"), {}},
        {QStringLiteral(R"({"c":1,"m":{}})"), {}},
        {QStringLiteral(R"({"c":1)"), {}},
        // A lone surrogate has no lossless UTF-8 form.
        {QStringLiteral(R"({"c":1,"x":")") + QChar(0xD800) + QStringLiteral("\"}"), {}},
        // A number beyond what a double holds is no clock.
        {QStringLiteral(R"({"c":1e400,"m":1})"), {}},
        {QStringLiteral(R"({"m":2,"c":1})"), {1.0, 2.0, std::nullopt}},
        {QStringLiteral(R"( { "l" : null , "c" : -3.5e2 } )"), {-350.0, std::nullopt, std::nullopt}},
        {QStringLiteral(R"({"c":1,"extra":"x","C":"y"})"), {1.0, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncClocks::decode(c.text), c.expected) << c.text.value_or("<nil>").toStdString();
}

TEST(SyncClocks, BumpingReplacesOneClock)
{
    const SyncClocks clocks{10.0, 20.0, std::nullopt};
    const SyncClocks bumped = clocks.bumping(G::metadata, 5.0);
    EXPECT_EQ(bumped, (SyncClocks{10.0, 5.0, std::nullopt}));
    EXPECT_EQ(bumped.clock(G::metadata), 5.0);
    EXPECT_EQ(bumped.clock(G::lifecycle), std::nullopt);
    EXPECT_EQ(SyncClocks().clock(G::content), std::nullopt);
    EXPECT_EQ(clocks.bumping(G::lifecycle, 1.0).clock(G::lifecycle), 1.0);
    EXPECT_NE(qHash(clocks), qHash(bumped));
}

// Every finite double the text carries reads back as the same double.
TEST(SyncClocks, DoublesReadBackExactly)
{
    QRandomGenerator random(20261214);
    int checked = 0;
    while (checked < 200000) {
        double value = 0;
        if (checked % 2 == 0) {
            const quint64 bits = random.generate64();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                continue;
        } else {
            // Plausible instants, with their fractions.
            value = random.bounded(4.0e9) - 1.0e9;
        }
        const SyncClocks clocks{value, std::nullopt, -value};
        const SyncClocks back = SyncClocks::decode(clocks.encoded());
        ASSERT_EQ(back, clocks) << QByteArray::number(value, 'g', 17).toStdString();
        ++checked;
    }
}

SyncItemSnapshot snapshot()
{
    SyncItemSnapshot s;
    s.syncUUID = QStringLiteral("8A0C3C1E-1B7B-4A32-9C52-0E9E3B1D7F10");
    s.kind = QStringLiteral("text");
    s.preview = QStringLiteral("hello");
    s.contentHash = QStringLiteral("abc");
    s.byteSize = 5;
    s.createdAt = 1.0;
    s.updatedAt = 2.0;
    s.lastUsedAt = 3.0;
    s.originDevice = QStringLiteral("device-a");
    return s;
}

TEST(SyncItemSnapshot, OptionalsDefaultToNilAndEveryFieldCounts)
{
    const SyncItemSnapshot s = snapshot();
    EXPECT_FALSE(s.subkind || s.sourceBundle || s.sourceName || s.plainText || s.snippetOrder || s.customTitle ||
                 s.manualCategoryID || s.snippetAbbreviation || s.ocrText || s.deletedAt || s.thumbPNG || s.assetKey ||
                 s.assetByteSize);

    SyncItemSnapshot a = s;
    SyncItemSnapshot b = s;
    a.reps = {{"public.utf8-plain-text", "x", true}, {"public.html", "<b>x</b>", false}};
    b.reps = {a.reps[1], a.reps[0]};
    EXPECT_NE(a, b);
    b.reps = a.reps;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    SyncItemSnapshot withEmptyThumb = s;
    withEmptyThumb.thumbPNG = QByteArray();
    EXPECT_NE(withEmptyThumb, s);
    // Canonically equivalent texts are equal and hash alike.
    SyncItemSnapshot composed = s;
    SyncItemSnapshot decomposed = s;
    composed.customTitle = QStringLiteral("caf\u00E9");
    decomposed.customTitle = QStringLiteral("cafe\u0301");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    decomposed.customTitle = QStringLiteral("cafe");
    EXPECT_NE(composed, decomposed);

    SyncItemSnapshot withClock = s;
    withClock.clocks.content = 0.0;
    EXPECT_NE(withClock, s);
}

TEST(SyncRep, JsonCarriesBase64DataAndNeedsAllThreeKeys)
{
    const SyncRep rep{QStringLiteral("public.png"), QByteArray("\x00\xff\xfe?", 4), true};
    EXPECT_EQ(Json::write(rep.toJson()), R"({"data":"AP/+Pw==","isCanonical":true,"uti":"public.png"})");
    EXPECT_EQ(SyncRep::fromJson(Json::parse(R"({"uti":"public.png","isCanonical":true,"data":"AP/+Pw=="})")), rep);
    EXPECT_EQ(SyncRep::fromJson(Json::parse(R"({"data":"","isCanonical":false,"uti":""})")), SyncRep());

    for (const char* bad : {
             R"({"uti":"a","data":"AA=="})",
             R"({"uti":"a","isCanonical":true})",
             R"({"data":"AA==","isCanonical":true})",
             R"({"uti":"a","data":"AA==","isCanonical":1})",
             R"({"uti":"a","data":"AA==","isCanonical":null})",
             R"({"uti":"a","data":"AP_-Pw==","isCanonical":true})",  // the URL alphabet
             R"({"uti":"a","data":"AA","isCanonical":true})",        // unpadded
             R"({"uti":"a","data":"A A=","isCanonical":true})",
             R"(["uti"])",
         })
        EXPECT_THROW(SyncRep::fromJson(Json::parse(bad)), Json::DecodingError) << bad;
}

}  // namespace
