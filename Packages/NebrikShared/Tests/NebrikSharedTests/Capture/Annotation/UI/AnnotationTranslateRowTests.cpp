// The translate row's widget, offscreen: plain-text labels, the status elided
// in the middle within its width, the buttons per run state, the dictionary
// line of a single word, and the copied look that goes after 2 s.
#include "../AnnotationEditorFixture.h"

#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTranslateRow.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"
#include "NebrikShared/Shared/Translation/WordSpeaker.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "Platform/Geometry/ScreenList.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>
#include <QTest>

namespace AnnotationEditorTest {
namespace {

using NebrikCore::DictionaryEntry;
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
    AnnotationTooltip tooltip{screens};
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
        Controller::TranslateState state;
        bool redoEnabled;
        bool packShown;
        bool red;
    } cases[] = {
        {"idle", Controller::TranslateIdle{}, true, false, false},
        {"running", Controller::TranslateRunning{}, false, false, false},
        {"ready", Controller::TranslateReady{2, 0, "ES → EN", "Engine"}, true, false, false},
        {"needs a pair", Controller::TranslateNeedsLanguagePack{QStringLiteral("es"), QStringLiteral("fr")}, true, true,
         true},
        {"failed", Controller::TranslateFailed{QStringLiteral("down")}, true, false, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        c.setTranslateState(test.state);
        turn();
        EXPECT_EQ(r.redoButton()->isEnabled(), test.redoEnabled);
        EXPECT_EQ(shown(r.packButton()), test.packShown);
        EXPECT_FALSE(shown(r.copyButton())) << "nothing to copy";
        EXPECT_TRUE(shown(r.statusLabel()));
        EXPECT_EQ(r.statusLabel()->palette().color(QPalette::WindowText) == errorRed, test.red);
    }
    c.setTranslateState(Controller::TranslateNeedsLanguagePack{QStringLiteral("es"), QStringLiteral("fr")});
    turn();
    EXPECT_EQ(r.packButton()->caption(), NebrikShared::AnnotationTranslateRowModel::packCaption(c).value_or(""));
    EXPECT_TRUE(r.packButton()->isEnabled());
}

TEST_F(TranslateRowTest, TheRowWaitsForTheEventLoopAndTheCopyButtonNeedsTranslations)
{
    AnnotationTranslateRow& r = build({translated(QStringLiteral("hola"), QStringLiteral("hello"))});
    EXPECT_TRUE(shown(r.copyButton()));
    editor->setTranslateState(Controller::TranslateRunning{});
    // Until the next turn the row still shows what it showed.
    EXPECT_TRUE(r.redoButton()->isEnabled());
    turn();
    EXPECT_FALSE(r.redoButton()->isEnabled());
}

TEST_F(TranslateRowTest, TextsArePlainAndTheStatusIsElidedInTheMiddle)
{
    AnnotationTranslateRow& r = build();
    const QString start = QStringLiteral("<b>502");
    const QString end = QStringLiteral("later</i>");
    const QString message = start + QString(200, QLatin1Char('x')) + end;
    editor->setTranslateState(Controller::TranslateFailed{message});
    turn();
    QLabel* status = r.statusLabel();
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_LE(status->maximumWidth(), AnnotationTranslateRow::statusMaximumWidth);
    EXPECT_LE(QFontMetricsF(status->font()).horizontalAdvance(status->text()),
              AnnotationTranslateRow::statusMaximumWidth);
    EXPECT_TRUE(status->text().startsWith(start)) << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith(end)) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(QChar(0x2026)));
    EXPECT_EQ(status->toolTip(), message);

    // A short status is shown whole.
    editor->setTranslateState(Controller::TranslateFailed{QStringLiteral("<b>down</b>")});
    turn();
    EXPECT_EQ(status->text(), QStringLiteral("<b>down</b>"));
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
    editor->toggleTranslate();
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

    // A new run takes the line away again.
    editor->translateNow();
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
