// The word speaker over a fake synthesizer: toggling, the end reports of
// stopped and finished texts, and the choice of voice.
#include "NebrikShared/Shared/Translation/WordSpeaker.h"

#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using NebrikShared::WordSpeaker;
using Platform::SpeechVoice;

namespace {

// Records what it is asked; the test reports ends as the module would, queued.
class FakeSynthesizer final : public Platform::SpeechSynthesizer {
public:
    struct Spoken {
        quint64 utterance;
        QString text;
        QString voice;
    };
    void speak(quint64 utterance, const QString& text, const QString& voice) override
    {
        spoken.append({utterance, text, voice});
        current = utterance;
    }
    void stop() override
    {
        ++stops;
        if (current)
            stopped.append(*current);
        current.reset();
    }
    bool isSpeaking() const override { return current.has_value(); }
    QList<SpeechVoice> voices() override { return voiceList; }

    // As the module reports, through the event loop.
    void report(quint64 utterance, bool finished)
    {
        QMetaObject::invokeMethod(
            qApp, [this, utterance, finished] { onEnded(utterance, finished); }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }

    QList<Spoken> spoken;
    QList<quint64> stopped;
    std::optional<quint64> current;
    int stops = 0;
    QList<SpeechVoice> voiceList{{"gmw/en", "English", {{"en-gb", 2}, {"en", 2}}},
                                 {"roa/es", "Spanish", {{"es", 5}}},
                                 {"sit/cmn", "Chinese", {{"cmn", 5}, {"zh-cmn", 5}, {"zh", 5}}}};
};

class WordSpeakerTest : public ::testing::Test {
protected:
    WordSpeakerTest()
        : speaker([this] {
            auto made = std::make_unique<FakeSynthesizer>();
            fake = made.get();
            ++made_count;
            return made;
        })
    {}
    WordSpeaker speaker;
    FakeSynthesizer* fake = nullptr;
    int made_count = 0;
};

TEST_F(WordSpeakerTest, TogglingReadsTheTrimmedTextAndStopsIt)
{
    EXPECT_EQ(made_count, 0) << "the synthesizer is made at the first toggle, not before";
    int changes = 0;
    QObject::connect(&speaker, &WordSpeaker::speakingChanged, [&] { ++changes; });

    speaker.toggle("  run \n", std::nullopt);
    ASSERT_EQ(made_count, 1);
    EXPECT_EQ(speaker.speaking(), "run");
    ASSERT_EQ(fake->spoken.size(), 1);
    EXPECT_EQ(fake->spoken[0].text, "run");
    EXPECT_EQ(fake->spoken[0].voice, "gmw/en");
    EXPECT_TRUE(speaker.isSpeaking("run"));
    EXPECT_FALSE(speaker.isSpeaking("run "));

    speaker.toggle("run ", QStringLiteral("de"));
    EXPECT_EQ(speaker.speaking(), std::nullopt);
    EXPECT_EQ(fake->stopped, QList<quint64>{fake->spoken[0].utterance});
    EXPECT_EQ(fake->spoken.size(), 1);
    EXPECT_EQ(changes, 2);

    speaker.toggle("   ", std::nullopt);
    EXPECT_EQ(fake->spoken.size(), 1);
    EXPECT_EQ(changes, 2);
}

TEST_F(WordSpeakerTest, ALateCancelOfTheFirstWordLeavesTheSecondSpeaking)
{
    speaker.toggle("run", std::nullopt);
    const quint64 first = fake->spoken[0].utterance;
    speaker.toggle("walk", std::nullopt);
    EXPECT_EQ(fake->stopped, QList<quint64>{first});
    EXPECT_EQ(speaker.speaking(), "walk");

    fake->report(first, false);
    EXPECT_EQ(speaker.speaking(), "walk");

    fake->report(fake->spoken[1].utterance, true);
    EXPECT_EQ(speaker.speaking(), std::nullopt);

    speaker.toggle("walk", std::nullopt);
    EXPECT_EQ(speaker.speaking(), "walk");
    EXPECT_EQ(fake->spoken.size(), 3);
}

TEST_F(WordSpeakerTest, TheLanguageComesFromTheDetectedCodeElseTheScript)
{
    speaker.toggle("hola", QStringLiteral("es-MX"));
    speaker.toggle(QStringLiteral("你好"), std::nullopt);
    speaker.toggle("hello", QStringLiteral(""));
    ASSERT_EQ(fake->spoken.size(), 3);
    EXPECT_EQ(fake->spoken[0].voice, "roa/es");
    EXPECT_EQ(fake->spoken[1].voice, "sit/cmn");
    EXPECT_EQ(fake->spoken[2].voice, "gmw/en");
}

TEST(WordSpeakerWithoutModule, DoesNothing)
{
    WordSpeaker speaker([] { return std::unique_ptr<Platform::SpeechSynthesizer>(); });
    speaker.toggle("run", std::nullopt);
    EXPECT_EQ(speaker.speaking(), std::nullopt);
}

TEST(WordSpeakerVoice, ChoosesByExactLanguageThenPrefixThenBase)
{
    const QList<SpeechVoice> voices{
        {"gmw/en-029", "Caribbean", {{"en-029", 5}, {"en", 10}}},
        {"gmw/en", "British", {{"en-gb", 2}, {"en", 2}}},
        {"gmw/en-US", "American", {{"en-us", 2}, {"en", 3}}},
        {"sit/cmn", "Mandarin", {{"cmn", 5}, {"zh-cmn", 5}, {"zh", 5}}},
        {"sit/yue", "Cantonese", {{"yue", 5}, {"zh-yue", 5}, {"zh", 8}}},
        {"roa/pt-BR", "Brazil", {{"pt-br", 5}, {"pt", 6}}},
    };
    struct Case {
        const char* name;
        QString code;
        std::optional<QString> voice;
    };
    const QList<Case> cases{
        {"exact, most suitable first", "en", "gmw/en"},
        {"exact, case does not matter", "en-US", "gmw/en-US"},
        {"prefix", "zh-cm", "sit/cmn"},
        {"base language of a script code", "zh-Hans", "sit/cmn"},
        {"base language of a traditional code", "zh-Hant", "sit/cmn"},
        {"base language of a region", "pt-PT", "roa/pt-BR"},
        {"none", "xx", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<SpeechVoice> voice = WordSpeaker::voice(c.code, voices);
        EXPECT_EQ(voice ? std::optional<QString>(voice->identifier) : std::nullopt, c.voice) << c.name;
    }
}

}  // namespace
