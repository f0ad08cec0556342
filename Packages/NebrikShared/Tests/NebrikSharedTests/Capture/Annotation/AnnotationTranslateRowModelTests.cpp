// The translate row's texts and menus from the editor's state.
#include "AnnotationEditorFixture.h"

#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslateRowModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <tuple>

namespace AnnotationEditorTest {
namespace {

using NebrikCore::TranslationProviderConfiguration;
using NebrikShared::AnnotationRecognitionRun;
using NebrikShared::L;
using NebrikShared::LPlural;
namespace Row = NebrikShared::AnnotationTranslateRowModel;
using Controller = AnnotationEditorController;

AnnotationElement translatedInto(const QString& language)
{
    TranslatedBlock block;
    block.source = QStringLiteral("hola");
    block.target = QStringLiteral("hello");
    block.targetLanguage = language;
    return make(AnnotationKind::translatedText(block), Geometry::rect(QRectF(0, 0, 10, 10)));
}

class RowTest : public EditorTest {
protected:
    Row::Targets targets{[this] { return preferred; },
                         [] {
                             return QStringList{"en", "fr", "es"};
                         },
                         [](const QString& code) { return QStringLiteral("<%1>").arg(code); },
                         [this](const QString& code) { madeDefault.append(code); }};
    QString preferred = QStringLiteral("en");
    QStringList madeDefault;
};

TEST_F(RowTest, StatusTexts)
{
    Controller& c = open();
    const struct {
        const char* name;
        AnnotationRecognitionRun::TranslateState state;
        int seconds;
        QString text;
        bool error;
    } cases[] = {
        {"idle", AnnotationRecognitionRun::TranslateIdle{}, 0, L("annotation.translate.idle"), false},
        {"running 1 s", AnnotationRecognitionRun::TranslateRunning{}, 1, L("annotation.translate.running"), false},
        {"running 2 s", AnnotationRecognitionRun::TranslateRunning{}, 2, L("annotation.translate.running.elapsed", 2),
         false},
        {"ready", AnnotationRecognitionRun::TranslateReady{3, 0, "ES → EN", "apertium"}, 0,
         LPlural("annotation.translate.ready", 3, {QStringLiteral("ES → EN"), QStringLiteral("apertium")}), false},
        {"ready, overflow", AnnotationRecognitionRun::TranslateReady{3, 2, "ES → EN", "apertium"}, 0,
         LPlural("annotation.translate.ready", 3, {QStringLiteral("ES → EN"), QStringLiteral("apertium")}) +
             QStringLiteral(" \u00B7 ") + LPlural("annotation.translate.overflow", 2),
         false},
        {"failed", AnnotationRecognitionRun::TranslateFailed{"<b>down</b>"}, 0, QStringLiteral("<b>down</b>"), true},
        {"a target to pick", AnnotationRecognitionRun::TranslateNeedsTarget{"Already"}, 0, QStringLiteral("Already"),
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        c.recognition().setTranslateState(test.state);
        c.recognition().setElapsedSeconds(test.seconds);
        EXPECT_EQ(Row::statusText(c), test.text);
        EXPECT_EQ(Row::statusIsError(c), test.error);
    }
    c.recognition().setTranslateState(
        AnnotationRecognitionRun::TranslateNeedsLanguagePack{std::nullopt, QStringLiteral("fr")});
    EXPECT_TRUE(Row::statusText(c).contains(QLatin1Char('?')));
    EXPECT_TRUE(Row::statusIsError(c));
    EXPECT_TRUE(Row::packCaption(c));
    c.recognition().setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    EXPECT_FALSE(Row::packCaption(c));
}

TEST_F(RowTest, TheTargetMenuChecksTheShownLanguageElseThePreferredOne)
{
    Controller& c = open({translatedInto(QStringLiteral("fr"))});
    // Before a run's result shows: the preferred target; the last entry is off.
    QList<Row::MenuEntry> entries = Row::targetEntries(c, targets);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].title, QStringLiteral("<en>"));
    EXPECT_TRUE(entries[0].isChecked);
    EXPECT_EQ(entries[3].title, L("translate.target.setDefault", QStringLiteral("<en>")));
    EXPECT_FALSE(entries[3].isEnabled);

    c.recognition().setTranslateState(AnnotationRecognitionRun::TranslateReady{1, 0, "", ""});
    entries = Row::targetEntries(c, targets);
    EXPECT_FALSE(entries[0].isChecked);
    EXPECT_TRUE(entries[1].isChecked);
    EXPECT_TRUE(entries[3].isEnabled);
    entries[3].action();
    EXPECT_EQ(madeDefault, QStringList{QStringLiteral("fr")});
}

TEST_F(RowTest, LanguagesTheInstalledPairsCannotReachAreOffUnderALineThatSaysWhy)
{
    Controller& c = open();
    TranslationProviderConfiguration cloud;
    cloud.id = QStringLiteral("deepl");
    cloud.name = QStringLiteral("DeepL");
    cloud.kind = TranslationProviderConfiguration::Kind::deepL;
    NebrikShared::AnnotationTranslationServices services;
    services.providers = [&] {
        return QList<TranslationProviderConfiguration>{TranslationProviderConfiguration::apple(), cloud};
    };
    c.setTranslationServices(services);
    // What the pairs reach from any language, and from Spanish.
    QStringList reached, fromSpanish;
    targets.onDeviceReachable = [&](const std::optional<QString>& source) {
        return source == QStringLiteral("es") ? fromSpanish : reached;
    };
    const QString hint = QStringLiteral("-") + L("annotation.translate.target.unreachable");
    const QString makeDefault = QStringLiteral("-") + L("translate.target.setDefault", QStringLiteral("<en>"));
    const auto package = [](const char* code, const char* name) -> QString {
        return QStringLiteral("-") + L("annotation.translate.target.installable", QStringLiteral("<%1>").arg(code),
                                       QString::fromLatin1(name));
    };
    // The titles of the entries that can be chosen, "-" for one that is off.
    const auto shown = [&] {
        QStringList titles;
        for (const Row::MenuEntry& entry : Row::targetEntries(c, targets))
            titles.append(entry.isEnabled ? entry.title : QStringLiteral("-") + entry.title);
        return titles;
    };
    const struct {
        const char* name;
        QString engine;
        std::optional<NebrikCore::TranslationLanguagePair> last;
        QStringList reached;
        QStringList fromSpanish;
        QStringList titles;
        AnnotationRecognitionRun::TranslateState state = AnnotationRecognitionRun::TranslateIdle{};
    } cases[] = {
        {"no pair installed: only the current one",
         "apple",
         {},
         {},
         {},
         {hint, "<en>", package("fr", "apertium-fr-es"), package("es", "apertium-eng-spa"), makeDefault}},
        {"English to Spanish only",
         "apple",
         {},
         {"es"},
         {},
         {hint, "<en>", package("fr", "apertium-fr-es"), "<es>", makeDefault}},
        {"Spanish text: its own language off without a package",
         "apple",
         NebrikCore::TranslationLanguagePair{QStringLiteral("es"), QStringLiteral("en")},
         {"en", "es"},
         {"en"},
         {hint, "<en>", package("fr", "apertium-fr-es"), "-<es>", makeDefault}},
        // No pair of the distribution translates English into French.
        {"English text already in English: packages from English only",
         "apple",
         {},
         {"es"},
         {},
         {hint, "<en>", QStringLiteral("-") + L("annotation.translate.target.none", QStringLiteral("<fr>")), "<es>",
          makeDefault},
         AnnotationRecognitionRun::TranslateNeedsTarget{QStringLiteral("Already"), QStringLiteral("en")}},
        {"several pairs reach every language", "apple", {}, {"fr", "es"}, {}, {"<en>", "<fr>", "<es>", makeDefault}},
        {"an engine of a service reaches every one", "deepl", {}, {}, {}, {"<en>", "<fr>", "<es>", makeDefault}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        c.recognition().setProviderID(test.engine);
        c.recognition().setLastPair(test.last);
        c.recognition().setTranslateState(test.state);
        reached = test.reached;
        fromSpanish = test.fromSpanish;
        EXPECT_EQ(shown(), test.titles);
    }
}

TEST_F(RowTest, AlwaysTranslateIntoIsOffForALanguageNoPairReaches)
{
    Controller& c = open({translatedInto(QStringLiteral("fr"))});
    NebrikShared::AnnotationTranslationServices services;
    services.providers = [] {
        return QList<TranslationProviderConfiguration>{TranslationProviderConfiguration::apple()};
    };
    c.setTranslationServices(services);
    c.recognition().setProviderID(QStringLiteral("apple"));
    c.recognition().setTranslateState(AnnotationRecognitionRun::TranslateReady{1, 0, "", ""});
    QStringList reached;
    targets.onDeviceReachable = [&](const std::optional<QString>&) { return reached; };
    for (const auto& [name, pairs, on] :
         {std::tuple{"French shown, reached", QStringList{"en", "fr"}, true},
          std::tuple{"French shown, nothing reaches it", QStringList{"en", "es"}, false}}) {
        SCOPED_TRACE(name);
        reached = pairs;
        const Row::MenuEntry last = Row::targetEntries(c, targets).last();
        EXPECT_EQ(last.title, L("translate.target.setDefault", QStringLiteral("<fr>")));
        EXPECT_EQ(last.isEnabled, on);
    }
}

TEST_F(RowTest, EnginesThatCannotTranslateStayListedButOff)
{
    Controller& c = open();
    TranslationProviderConfiguration cloud;
    cloud.id = QStringLiteral("deepl");
    cloud.name = QStringLiteral("DeepL");
    cloud.kind = TranslationProviderConfiguration::Kind::deepL;
    NebrikShared::AnnotationTranslationServices services;
    services.providers = [&] {
        return QList<TranslationProviderConfiguration>{TranslationProviderConfiguration::apple(), cloud};
    };
    services.isReady = [](const TranslationProviderConfiguration& e) { return e.isAppleOnDevice(); };
    c.setTranslationServices(services);
    c.recognition().setProviderID(QStringLiteral("apple"));
    QList<Row::MenuEntry> entries = Row::engineEntries(c);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].isChecked);
    EXPECT_TRUE(entries[0].isEnabled);
    EXPECT_EQ(entries[1].title, QStringLiteral("DeepL") + L("translate.engine.unconfigured"));
    EXPECT_FALSE(entries[1].isEnabled);
    // The current one stays on even when it cannot translate.
    c.recognition().setProviderID(QStringLiteral("deepl"));
    EXPECT_TRUE(Row::engineEntries(c)[1].isEnabled);
}

}  // namespace
}  // namespace AnnotationEditorTest
