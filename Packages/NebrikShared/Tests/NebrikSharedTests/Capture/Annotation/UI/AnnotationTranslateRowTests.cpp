// The translate row's widget, offscreen: plain-text labels, a long status
// wrapped onto two lines within its width and shown whole on hover, the buttons per run state, the dictionary
// line of a single word, and the copied look that goes after 2 s.
#include "../AnnotationEditorFixture.h"

#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTranslateRow.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"
#include "NebrikShared/Shared/Translation/WordSpeaker.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>
#include <QTest>

namespace AnnotationEditorTest {
namespace {

using NebrikCore::DictionaryEntry;
using NebrikShared::AnnotationRecognitionRun;
using NebrikShared::AnnotationTooltip;
using NebrikShared::AnnotationTranslateRow;
using NebrikShared::AnnotationTranslationServices;
using NebrikShared::BarButton;
using NebrikShared::L;
using NebrikShared::WordSpeaker;
using NebrikShared::TranslationPipeline::Output;
using NebrikShared::TranslationPipeline::Result;
using Controller = AnnotationEditorController;

const QColor errorRed(255, 59, 48);

class SilentSynthesizer final : public Platform::SpeechSynthesizer {
public:
    void speak(quint64, const QString&, const QString&) override {}
    void stop() override {}
    bool isSpeaking() const override { return false; }
    QList<Platform::SpeechVoice> voices() override { return {}; }
};

AnnotationElement translated(const QString& source, const QString& target)
{
    TranslatedBlock block;
    block.source = source;
    block.target = target;
    block.sourceLanguage = QStringLiteral("es");
    block.targetLanguage = QStringLiteral("en");
    return make(AnnotationKind::translatedText(block), Geometry::rect(QRectF(100, 100, 300, 40)));
}

class TranslateRowTest : public EditorTest {
protected:
    // A controller over the elements with stand-in services, and its row.
    AnnotationTranslateRow& build(QList<AnnotationElement> elements = {}, bool withSpeaker = false)
    {
        options.supportsTranslation = true;
        Controller& c = open(std::move(elements));
        AnnotationTranslationServices services;
        services.run = [this](const QImage&, const std::optional<AnnotationTranslationServices::Configuration>&,
                              std::stop_token, std::function<void(Result)> done) { pendingRun = std::move(done); };
        services.isAvailable = [] { return true; };
        services.onDeviceSupported = [] { return true; };
        services.lookUp = [](const QString& word, std::function<void(std::optional<DictionaryEntry>)> done) {
            DictionaryEntry entry;
            entry.headword = word;
            entry.senses = {{"noun", "a building for living in", {}, QStringLiteral("edificio")}};
            done(entry);
        };
        services.copyText = [this](const QString& text) { copied.append(text); };
        c.setTranslationServices(services);
        AnnotationTranslateRow::Services rowServices{tooltip, screens, scheduler, withSpeaker ? &speaker : nullptr,
                                                     NebrikShared::AnnotationTranslateRowModel::Targets::standard()};
        row = std::make_unique<AnnotationTranslateRow>(c, std::move(rowServices));
        row->show();
        return *row;
    }
    // One turn of the event loop: the row follows the controller.
    void turn() { scheduler.advance(0); }
    static bool shown(const QWidget* widget) { return !widget->isHidden(); }

    Platform::FixedScreenList screens{{{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), QRectF(0, 40, 1920, 1040),
                                        1}},
                                      QPointF(500, 500)};
    AnnotationTooltip tooltip{screens, Platform::WindowStack::shared()};
    WordSpeaker speaker{[] { return std::make_unique<SilentSynthesizer>(); }};
    std::unique_ptr<AnnotationTranslateRow> row;
    std::function<void(Result)> pendingRun;
    QStringList copied;
};

TEST_F(TranslateRowTest, ButtonsAndStatusFollowTheRunState)
{
    AnnotationTranslateRow& r = build();
    Controller& c = *editor;
    const struct {
        const char* name;
        AnnotationRecognitionRun::TranslateState state;
        bool redoEnabled;
        bool packShown;
        bool red;
    } cases[] = {
        {"idle", AnnotationRecognitionRun::TranslateIdle{}, true, false, false},
        {"running", AnnotationRecognitionRun::TranslateRunning{}, false, false, false},
        {"ready", AnnotationRecognitionRun::TranslateReady{2, 0, "ES → EN", "Engine"}, true, false, false},
        {"needs a pair",
         AnnotationRecognitionRun::TranslateNeedsLanguagePack{QStringLiteral("es"), QStringLiteral("fr")}, true, true,
         true},
        {"failed", AnnotationRecognitionRun::TranslateFailed{QStringLiteral("down")}, true, false, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        c.recognition().setTranslateState(test.state);
        turn();
        EXPECT_EQ(r.redoButton()->isEnabled(), test.redoEnabled);
        EXPECT_EQ(shown(r.packButton()), test.packShown);
        EXPECT_FALSE(shown(r.copyButton())) << "nothing to copy";
        EXPECT_TRUE(shown(r.statusLabel()));
        EXPECT_EQ(r.statusLabel()->palette().color(QPalette::WindowText) == errorRed, test.red);
    }
    c.recognition().setTranslateState(
        AnnotationRecognitionRun::TranslateNeedsLanguagePack{QStringLiteral("es"), QStringLiteral("fr")});
    turn();
    EXPECT_EQ(r.packButton()->caption(), NebrikShared::AnnotationTranslateRowModel::packCaption(c).value_or(""));
    EXPECT_TRUE(r.packButton()->isEnabled());
}

TEST_F(TranslateRowTest, TheRowWaitsForTheEventLoopAndTheCopyButtonNeedsTranslations)
{
    AnnotationTranslateRow& r = build({translated(QStringLiteral("hola"), QStringLiteral("hello"))});
    EXPECT_TRUE(shown(r.copyButton()));
    editor->recognition().setTranslateState(AnnotationRecognitionRun::TranslateRunning{});
    // Until the next turn the row still shows what it showed.
    EXPECT_TRUE(r.redoButton()->isEnabled());
    turn();
    EXPECT_FALSE(r.redoButton()->isEnabled());
}

TEST_F(TranslateRowTest, ALongStatusWrapsOntoTwoLinesAndShowsWholeOnHover)
{
    AnnotationTranslateRow& r = build();
    QLabel* status = r.statusLabel();
    const double width = AnnotationTranslateRow::statusMaximumWidth;
    const QFontMetricsF metrics(status->font());
    struct Case {
        const char* name;
        QString message;
        int lines;
        bool cut;
    };
    QList<Case> cases{
        {"short", QStringLiteral("<b>down</b>"), 1, false},
        {"overlong",
         QStringLiteral("<b>502 ") + QString(60, QLatin1Char('x')) + QStringLiteral(" ") +
             QStringLiteral("word ").repeated(40) + QStringLiteral("later</i>"),
         2, true},
    };
    // The row's own statuses read whole in every language: English text
    // with English as the target, and a success with its pair and engine.
    for (const NebrikShared::AppLanguage language :
         {NebrikShared::AppLanguage::en, NebrikShared::AppLanguage::de, NebrikShared::AppLanguage::fr,
          NebrikShared::AppLanguage::es, NebrikShared::AppLanguage::ja, NebrikShared::AppLanguage::ko,
          NebrikShared::AppLanguage::zh, NebrikShared::AppLanguage::zhHant}) {
        NebrikShared::LocalizationManager::shared().apply(language);
        const QString undecided =
            NebrikShared::AnnotationTranslateRowModel::undecidedTargetMessage(QStringLiteral("en"),
                                                                              {QStringLiteral("es")});
        const QString ready = NebrikShared::LPlural(QStringLiteral("annotation.translate.ready"), 2,
                                                    {NebrikShared::AnnotationTranslateMode::pairLabel(
                                                         {QStringLiteral("en"), QStringLiteral("es")}),
                                                     L(QStringLiteral("translate.kind.apple"))}) +
                              QStringLiteral(" \u00b7 ") +
                              NebrikShared::LPlural(QStringLiteral("annotation.translate.overflow"), 1);
        for (const QString& message : {undecided, ready}) {
            const bool fits = metrics.horizontalAdvance(message) <= width;
            cases.append({"ownStatus", message, fits ? 1 : 2, false});
        }
    }
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.message.toStdString());
        editor->recognition().setTranslateState(AnnotationRecognitionRun::TranslateFailed{c.message});
        turn();
        EXPECT_EQ(status->textFormat(), Qt::PlainText);
        const QStringList lines = status->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), c.lines) << status->text().toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        EXPECT_EQ(status->text().endsWith(QChar(0x2026)), c.cut) << status->text().toStdString();
        // Uncut, the lines hold the whole text (breaks at blanks, or between
        // characters in Chinese and Japanese).
        if (!c.cut) {
            EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(c.message).remove(QLatin1Char(' ')));
        }
        // The two lines stay within the row's 28 points.
        EXPECT_LE(status->sizeHint().height(), 28);

        // On hover the bar's tooltip shows the whole text, also in a window
        // that never had the focus.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(status, &enter);
        EXPECT_TRUE(tooltip.isShown());
        EXPECT_EQ(tooltip.text(), c.message);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(status, &leave);
        EXPECT_FALSE(tooltip.isShown());
    }
    for (const QLabel* label : r.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(TranslateRowTest, ASingleWordShowsItsDictionaryLineInPlaceOfTheStatus)
{
    AnnotationTranslateRow& r = build({}, true);
    // On the dark bar: light text.
    QPalette dark = r.palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    r.setPalette(dark);
    editor->translateMode().toggleTranslate();
    ASSERT_TRUE(pendingRun);
    Output output;
    NebrikCore::TextBlock block;
    block.text = QStringLiteral("house");
    output.blocks = {block};
    output.translations = {QStringLiteral("casa")};
    output.elements = {translated(QStringLiteral("house"), QStringLiteral("casa"))};
    output.pair = {QStringLiteral("en"), QStringLiteral("es")};
    output.engineName = QStringLiteral("Engine");
    pendingRun(Result{output, nullptr});
    turn();
    ASSERT_TRUE(r.dictionaryView());
    EXPECT_TRUE(shown(r.dictionaryView()));
    EXPECT_TRUE(r.dictionaryView()->inputs().compact);
    EXPECT_LE(r.dictionaryView()->maximumWidth(), AnnotationTranslateRow::dictionaryMaximumWidth);
    EXPECT_FALSE(shown(r.statusLabel()));
    EXPECT_TRUE(NebrikShared::panelTheme(r.dictionaryView()).isDark);
    for (const QLabel* label : r.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    // Hovering the line shows all of it in the bar's tooltip.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(r.dictionaryView(), &enter);
    EXPECT_TRUE(tooltip.isShown());
    EXPECT_EQ(tooltip.text(), QStringLiteral("house noun edificio"));

    // A new run takes the line away again.
    editor->translateMode().translateNow();
    turn();
    EXPECT_FALSE(r.dictionaryView());
    EXPECT_TRUE(shown(r.statusLabel()));
}

TEST_F(TranslateRowTest, CopyingShowsTheCopiedLookForTwoSeconds)
{
    AnnotationTranslateRow& r = build({translated(QStringLiteral("hola"), QStringLiteral("hello"))});
    BarButton* copy = r.copyButton();
    ASSERT_TRUE(shown(copy));
    EXPECT_EQ(copy->symbol(), QStringLiteral("doc.on.doc"));
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(copied, QStringList{QStringLiteral("hello")});
    EXPECT_TRUE(r.showsCopiedFeedback());
    EXPECT_EQ(copy->symbol(), QStringLiteral("checkmark"));
    scheduler.advance(1.9);
    EXPECT_TRUE(r.showsCopiedFeedback());
    scheduler.advance(0.2);
    EXPECT_FALSE(r.showsCopiedFeedback());
    EXPECT_EQ(copy->symbol(), QStringLiteral("doc.on.doc"));

    // With no translation left there is nothing to copy and no copied look.
    row.reset();
    AnnotationTranslateRow& empty = build();
    empty.copyButton()->action();
    EXPECT_FALSE(empty.showsCopiedFeedback());
    EXPECT_EQ(copied.size(), 1);
}

}  // namespace
}  // namespace AnnotationEditorTest
