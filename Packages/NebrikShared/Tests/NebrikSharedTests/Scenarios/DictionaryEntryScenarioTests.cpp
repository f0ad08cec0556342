// Dictionary entries on the virtual desktop: WordNet's "run" in the entry view,
// full and compact, with and without translations, in the light and the dark
// panel theme (screenshots), its speak button clicked with xdotool, and the
// speaker reading words into a PulseAudio null sink seen through pactl.
#include "NebrikCore/Translation/DictionaryBilingual.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/SystemDictionary.h"
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"
#include "NebrikShared/Shared/Translation/WordSpeaker.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Dictionary/WordNet.h"
#include "TestSupport/NullSinkServer.h"
#include "TestSupport/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using NebrikCore::DictionaryEntry;
using TestSupport::run;
using TestSupport::waitUntil;

constexpr int timeoutMs = 40000;

// Sound goes to a null sink of the test's own; set before QtMultimedia first
// looks for a sound server (the speech module loads it at the first word).
class DictionaryScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sound.isReady()) << "pulseaudio did not start";
        environment.set("PULSE_SERVER", sound.server().toUtf8());
        LocalizationManager::shared().apply(AppLanguage::en);
    }

    // A stream was opened since the last look.
    bool playedSinceLastLook()
    {
        const int opened = sound.sinkInputsOpened();
        const bool played = opened > m_seen;
        m_seen = opened;
        return played;
    }

    QTemporaryDir folder;
    TestSupport::NullSinkServer sound{folder.path(), timeoutMs};
    TestSupport::ScopedEnvironment environment;
    int m_seen = 0;
};

TEST_F(DictionaryScenario, ReadingRunPlaysToTheSoundServerAndASecondWordStopsTheFirst)
{
    WordSpeaker speaker;
    QStringList values;
    QObject::connect(&speaker, &WordSpeaker::speakingChanged,
                     [&] { values.append(speaker.speaking().value_or(QStringLiteral("-"))); });

    speaker.toggle(QStringLiteral(" run "), std::nullopt);
    EXPECT_EQ(speaker.speaking(), QStringLiteral("run"));
    EXPECT_TRUE(waitUntil([&] { return playedSinceLastLook(); }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return !speaker.speaking(); }, timeoutMs));
    EXPECT_EQ(values, (QStringList{"run", "-"}));

    values.clear();
    speaker.toggle(QStringLiteral("internationalisation of the dictionary"), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return playedSinceLastLook(); }, timeoutMs));
    speaker.toggle(QStringLiteral("walk"), QStringLiteral("en-US"));
    EXPECT_EQ(speaker.speaking(), QStringLiteral("walk"));
    // The first text's cancel arrives later and leaves "walk" alone.
    EXPECT_TRUE(waitUntil([&] { return !speaker.speaking(); }, timeoutMs));
    EXPECT_EQ(values, (QStringList{"internationalisation of the dictionary", "walk", "-"}));
}

// Every word opens a stream of its own and closes it, read to its end or cut
// short by the next: a stream closed just as the server reports it played out
// must not take the process down (the sound library answered such a late
// report on the closed stream's freed memory).
TEST_F(DictionaryScenario, WordsReadInARowEachPlayAndTheSpeakerEndsEveryOne)
{
    WordSpeaker speaker;
    const QStringList words{"run", "walk", "the river bank", "read", "sound", "word", "dictionary", "end"};
    for (qsizetype i = 0; i < words.size(); ++i) {
        speaker.toggle(words[i], std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return playedSinceLastLook(); }, timeoutMs)) << words[i].toStdString();
        // Every other word is cut short by the next one.
        if (i % 2 == 0 || i == words.size() - 1) {
            ASSERT_TRUE(waitUntil([&] { return !speaker.speaking(); }, timeoutMs)) << words[i].toStdString();
        }
    }
}

TEST(DictionaryWithoutSound, AWordCountsAsReadAtOnceWithoutASoundServer)
{
    QTemporaryDir folder;
    TestSupport::ScopedEnvironment environment;
    environment.set("PULSE_SERVER", ("unix:" + folder.filePath(QStringLiteral("nobody-here"))).toUtf8());
    WordSpeaker speaker;
    speaker.toggle(QStringLiteral("run"), std::nullopt);
    EXPECT_EQ(speaker.speaking(), QStringLiteral("run"));
    EXPECT_TRUE(waitUntil([&] { return !speaker.speaking(); }, timeoutMs));
    speaker.toggle(QStringLiteral("walk"), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !speaker.speaking(); }, timeoutMs));
}

DictionaryEntry runEntry(bool translated)
{
    const Platform::WordNet wordNet;
    DictionaryEntry entry = *SystemDictionary(wordNet).entry(u"run");
    // The verb senses that people mean first, and a few phrases.
    entry.senses = {entry.senses[16], entry.senses[17], entry.senses[0]};
    entry.senses[2].examples = entry.senses[2].examples.mid(0, 1);
    entry.phrases = entry.phrases.mid(0, 3);
    if (!translated)
        return entry;
    const QHash<QString, QString> spanish{
        {"sense.0", QStringLiteral("moverse rápido con los pies, con un pie en el aire en todo momento")},
        {"example.0.0", QStringLiteral("¡No corras, te quedarás sin aliento!")},
        {"example.0.1", QStringLiteral("Los niños corrieron a la tienda")},
        {"sense.1", QStringLiteral("huir; escaparse")},
        // Only white space apart from its source: left out.
        {"sense.2", entry.senses[2].definition + QStringLiteral("  ")},
        {"phrase.0", QStringLiteral("correr un riesgo")},
        {"phrase.1", QStringLiteral("encontrarse con")},
    };
    return NebrikCore::DictionaryBilingual::applying(spanish, entry);
}

// The four forms of "run" in one window framed as a panel would frame them.
class EntryWindow {
public:
    EntryWindow(const PanelTheme& theme, WordSpeaker& speaker, Platform::Scheduler& scheduler)
    {
        window.setWindowTitle(QStringLiteral("dictionary-entry"));
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, theme.background());
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        // The full forms side by side, the compact lines below them.
        auto* layout = new QGridLayout(&window);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setHorizontalSpacing(28);
        layout->setVerticalSpacing(18);
        for (const bool compact : {false, true}) {
            for (const bool translated : {false, true}) {
                DictionaryEntryView::Inputs inputs;
                inputs.entry = runEntry(translated);
                inputs.theme = theme;
                inputs.compact = compact;
                if (!translated)
                    inputs.onRequestBilingual = [] {};
                auto* view = new DictionaryEntryView(inputs, speaker, scheduler);
                view->setFixedWidth(380);
                layout->addWidget(view, compact ? 1 : 0, translated ? 1 : 0, Qt::AlignTop);
                views.append(view);
            }
        }
        // A third column: the full form while its bilingual version is fetched.
        DictionaryEntryView::Inputs fetching;
        fetching.entry = runEntry(false);
        fetching.entry.senses = fetching.entry.senses.mid(0, 1);
        fetching.entry.phrases.clear();
        fetching.theme = theme;
        fetching.isTranslating = true;
        fetching.onRequestBilingual = [] {};
        auto* pending = new DictionaryEntryView(fetching, speaker, scheduler);
        pending->setFixedWidth(300);
        layout->addWidget(pending, 0, 2, Qt::AlignTop);
        layout->setRowStretch(2, 1);
        // As tall as the wrapped texts need at this width (a window's minimum
        // size does not count lines that wrap).
        window.resize(1180, std::max(10, window.heightForWidth(1180)));
        window.move(20, 20);
        window.show();
    }
    QAbstractButton* speakButton(int view) const
    {
        for (QAbstractButton* button : views[view]->findChildren<QAbstractButton*>()) {
            if (button->accessibleName() == L(QStringLiteral("dict.speak")))
                return button;
        }
        return nullptr;
    }

    QWidget window;
    QList<DictionaryEntryView*> views;
};

// Pixels of the accent among the button's.
int accentPixels(QWidget* button, const QColor& accent)
{
    const QImage image = button->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - accent.red()) < 40 && std::abs(pixel.green() - accent.green()) < 40 &&
                std::abs(pixel.blue() - accent.blue()) < 40)
                ++count;
        }
    }
    return count;
}

TEST_F(DictionaryScenario, TheEntryOfRunInBothThemesAndItsSpeakButtonClicked)
{
    Platform::SystemScheduler scheduler;
    WordSpeaker speaker;
    for (const bool dark : {false, true}) {
        const PanelTheme theme{dark, AccentColor::blue};
        EntryWindow entry(theme, speaker, scheduler);
        ASSERT_TRUE(
            waitUntil([&] { return entry.window.isVisible() && entry.window.windowHandle()->isExposed(); }, timeoutMs));
        QApplication::processEvents();
        EXPECT_FALSE(TestSupport::takeScreenshot(dark ? "dictionary-entry-dark" : "dictionary-entry-light").isEmpty());

        QAbstractButton* button = entry.speakButton(0);
        ASSERT_TRUE(button);
        const QColor accent = colorFromHex(hex(theme.accentColor));
        EXPECT_LT(accentPixels(button, accent), 3);
        const QPoint centre = button->mapToGlobal(button->rect().center());
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"});
        ASSERT_TRUE(waitUntil([&] { return speaker.isSpeaking(QStringLiteral("run")); }, timeoutMs));
        // Filled and in the accent while the headword is read; every speak
        // button of "run" follows the speaker.
        EXPECT_GT(accentPixels(button, accent), 10);
        EXPECT_GT(accentPixels(entry.speakButton(2), accent), 6);
        EXPECT_TRUE(waitUntil([&] { return playedSinceLastLook(); }, timeoutMs));
        EXPECT_TRUE(waitUntil([&] { return !speaker.speaking(); }, timeoutMs));
        EXPECT_LT(accentPixels(button, accent), 3);
    }
}

}  // namespace
