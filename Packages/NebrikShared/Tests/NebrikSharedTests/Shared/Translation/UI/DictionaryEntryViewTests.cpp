// The entry view's widgets: what each form shows of an entry, plain text only,
// the bilingual control, and the speak button driving the speaker.
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/WordSpeaker.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using NebrikCore::DictionaryEntry;
using NebrikShared::DictionaryEntryView;
using NebrikShared::WordSpeaker;

namespace {

class SilentSynthesizer final : public Platform::SpeechSynthesizer {
public:
    void speak(quint64, const QString& text, const QString&) override { spoken.append(text); }
    void stop() override {}
    bool isSpeaking() const override { return false; }
    QList<Platform::SpeechVoice> voices() override { return {}; }
    QStringList spoken;
};

class DictionaryEntryViewTest : public ::testing::Test {
protected:
    static DictionaryEntry entry()
    {
        DictionaryEntry made;
        made.headword = "run";
        made.phonetics = {{"", "ɹˈʌn"}};
        made.forms = {{"", "ran"}, {"", "running"}};
        made.senses = {{"verb",
                        "move fast",
                        {{"<b>The children</b> ran", QStringLiteral("Los niños corrieron")}},
                        QStringLiteral("moverse rápido")},
                       {"", "a score", {}, QStringLiteral(" a  score ")}};
        made.phrases = {{"run across", "come together", QStringLiteral("encontrarse con")}};
        return made;
    }
    QStringList texts(const QWidget& view) const
    {
        QStringList found;
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&view))
                found.append(label->text());
        }
        return found;
    }
    std::unique_ptr<DictionaryEntryView> make(DictionaryEntryView::Inputs inputs)
    {
        auto view = std::make_unique<DictionaryEntryView>(std::move(inputs), speaker, scheduler);
        view->resize(420, 400);
        view->show();
        return view;
    }

    Platform::ManualScheduler scheduler;
    SilentSynthesizer* synthesizer = nullptr;
    WordSpeaker speaker{[this] {
        auto made = std::make_unique<SilentSynthesizer>();
        synthesizer = made.get();
        return made;
    }};
};

TEST_F(DictionaryEntryViewTest, TheFullFormShowsEveryPartAsPlainTextWithoutEchoes)
{
    const auto view = make({entry(), std::nullopt, false, std::nullopt, false, {}});
    const QStringList shown = texts(*view);
    for (const char* text :
         {"run", "/ɹˈʌn/", "ran", "running", "verb", "move fast", "moverse rápido", "<b>The children</b> ran",
          "Los niños corrieron", "a score", "run across", "encontrarse con"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // " a  score " only echoes its definition; the phrase's meaning is not shown.
    EXPECT_FALSE(shown.contains(" a  score "));
    EXPECT_FALSE(shown.contains("come together"));
    EXPECT_TRUE(shown.contains(NebrikShared::L("dict.phrases")));
    for (const QLabel* label : view->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(DictionaryEntryViewTest, AnEmptyEntryShowsOnlyItsHeader)
{
    DictionaryEntry bare;
    bare.headword = "run";
    const auto full = make({bare, std::nullopt, false, std::nullopt, false, {}});
    EXPECT_EQ(texts(*full), QStringList{"run"});
    const auto compact = make({bare, std::nullopt, true, std::nullopt, false, {}});
    EXPECT_TRUE(texts(*compact).isEmpty());
    EXPECT_EQ(compact->findChildren<QAbstractButton*>().size(), 1);
}

TEST_F(DictionaryEntryViewTest, TheBilingualControlIsASpinnerWhileTranslatingElseTheRequestButton)
{
    int requests = 0;
    auto view = make({entry(), std::nullopt, false, std::nullopt, false, [&] { ++requests; }});
    QAbstractButton* request = nullptr;
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        if (button->text() == NebrikShared::L("dict.bilingual"))
            request = button;
    }
    ASSERT_TRUE(request);
    QTest::mouseClick(request, Qt::LeftButton);
    EXPECT_EQ(requests, 1);

    view->setInputs({entry(), std::nullopt, false, std::nullopt, true, {}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChildren<QAbstractButton*>().size(), 1) << "only the speak button";
    const QList<QWidget*> spinners = view->findChildren<QWidget*>(Qt::FindChildrenRecursively);
    EXPECT_TRUE(std::any_of(spinners.begin(), spinners.end(),
                            [](const QWidget* w) { return w->accessibleName() == "progress"; }));
}

TEST_F(DictionaryEntryViewTest, TheCompactFormShowsTheFirstPronunciationAndSense)
{
    const auto view = make({entry(), NebrikShared::PanelTheme{true, NebrikShared::AccentColor::amber}, true,
                            QStringLiteral("en"), false, [] {}});
    EXPECT_EQ(texts(*view), (QStringList{"/ɹˈʌn/", "verb"}));
    EXPECT_EQ(view->findChildren<QAbstractButton*>().size(), 1) << "no bilingual control";
    EXPECT_EQ(view->color(DictionaryEntryView::Role::primary), QColor(Qt::white));
}

TEST_F(DictionaryEntryViewTest, TheSpeakButtonTogglesTheHeadword)
{
    const auto view = make({entry(), std::nullopt, false, std::nullopt, false, {}});
    QAbstractButton* speak = view->findChildren<QAbstractButton*>().first();
    EXPECT_EQ(speak->toolTip(), NebrikShared::L("dict.speak"));
    EXPECT_EQ(speak->size(), QSize(20, 20));
    QTest::mouseClick(speak, Qt::LeftButton);
    EXPECT_EQ(speaker.speaking(), "run");
    ASSERT_TRUE(synthesizer);
    EXPECT_EQ(synthesizer->spoken, QStringList{"run"});
    QTest::mouseClick(speak, Qt::LeftButton);
    EXPECT_EQ(speaker.speaking(), std::nullopt);
}

}  // namespace
