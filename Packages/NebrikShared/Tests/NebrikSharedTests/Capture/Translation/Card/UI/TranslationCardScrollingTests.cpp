// How a stacked card's text takes its height and scrolls, offscreen: the source
// editor grows with its text between its bounds, engine editors stay as tall
// as their text, the content keeps room for a scroll bar that floats over it
// while it scrolls, and the style's scroll bars take the card's colours.
#include "Capture/Translation/FakeCardServices.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationEngineSection.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/UI/ScrollbarStyle.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Model = NebrikShared::TranslationResultModel;
using Fake = NebrikShared::Testing::FakeCardServices;
using NebrikCore::TranslationCardLayout;

namespace {

class TranslationCardScrollingTest : public ::testing::Test {
protected:
    TranslationCardScrollingTest()
    {
        LocalizationManager::shared().apply(AppLanguage::en);
        fake.engines = {Fake::engine("apple", "On device")};
        TranslationPreferences::setProviders(fake.engines);
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        model = std::make_unique<Model>(image, QRectF(0, 0, 32, 16), Model::Actions{}, fake.services());
        model->setLayout(TranslationCardLayout::vertical);
        view = std::make_unique<TranslationResultView>(*model);
        view->resize(480, 600);
        view->show();
    }
    // The source recognised and its first engine's translation in.
    void translate(const QString& source, const QString& translation = QStringLiteral("Hello"))
    {
        model->start();
        fake.recognitions.takeLast()(Fake::blocks({source}));
        fake.blockCalls.takeFirst().done(Fake::translated("apple", translation, source));
    }
    // Lines that wrap nowhere: each one is a line of the editor.
    static QString lines(int count)
    {
        QStringList all;
        for (int i = 0; i < count; ++i)
            all.append(QStringLiteral("línea %1").arg(i));
        return all.join(QLatin1Char('\n'));
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

    TranslationLogFixture log;
    Fake fake;
    std::unique_ptr<Model> model;
    std::unique_ptr<TranslationResultView> view;
};

TEST_F(TranslationCardScrollingTest, TheStackedSourceEditorGrowsWithItsTextWithinItsBounds)
{
    CardTextEditor* editor = view->sourceEditor();
    EXPECT_EQ(editor->height(), TranslationResultView::sourceMinimumHeight) << "nothing measured yet";
    struct Case {
        const char* name;
        int lines;
        int expected;  // 0: the height the text needs, between the bounds
    };
    const Case cases[] = {
        {"empty", 0, TranslationResultView::sourceMinimumHeight},
        {"one line", 1, TranslationResultView::sourceMinimumHeight},
        {"four lines", 4, 0},
        {"thirty lines", 30, TranslationResultView::sourceMaximumHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->editSource(lines(c.lines));
        settle();
        const int expected = c.expected ? c.expected : editor->contentHeight();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return editor->height() == expected; }, 5000))
            << editor->height() << " for " << expected;
        EXPECT_GT(expected, 0);
        EXPECT_GE(expected, TranslationResultView::sourceMinimumHeight);
        EXPECT_LE(expected, TranslationResultView::sourceMaximumHeight);
        if (!c.expected) {
            EXPECT_GT(expected, TranslationResultView::sourceMinimumHeight) << "four lines need more than the least";
        }
    }
    // At its cap the rest of the text scrolls inside the editor.
    EXPECT_GT(editor->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(editor->contentHeight(), TranslationResultView::sourceMaximumHeight);

    // A larger text size makes the same text taller.
    model->editSource(lines(3));
    settle();
    const int at13 = editor->height();
    model->setFontSize(20);
    settle();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return editor->height() > at13; }, 5000))
        << at13 << " then " << editor->height() << " needing " << editor->contentHeight() << " at "
        << editor->font().pointSizeF();

    // Side by side the editor fills its column: no fixed height.
    model->setLayout(TranslationCardLayout::horizontal);
    settle();
    EXPECT_LT(editor->minimumHeight(), TranslationResultView::sourceMinimumHeight);
    EXPECT_EQ(editor->maximumHeight(), QWIDGETSIZE_MAX);
    // And back: the stacked bounds hold again.
    model->setLayout(TranslationCardLayout::vertical);
    settle();
    EXPECT_GE(editor->height(), TranslationResultView::sourceMinimumHeight);
    EXPECT_LE(editor->height(), TranslationResultView::sourceMaximumHeight);
}

TEST(CardTextEditorHeight, ReportsOnlyChangesAndNothingWhileNarrowerThanSixty)
{
    CardTextEditor editor;
    QSignalSpy reports(&editor, &CardTextEditor::neededHeightChanged);
    editor.resize(50, 200);
    editor.show();
    editor.setTextQuietly(QStringLiteral("uno dos tres cuatro cinco seis siete ocho"));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.count(), 0) << "too narrow for its wrapping to mean anything";

    editor.resize(400, 200);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return reports.count() == 1; }, 5000));
    const int oneLine = reports.last().at(0).toInt();
    EXPECT_EQ(oneLine, editor.contentHeight());
    // The same text again, and a width that keeps it on one line: nothing new.
    editor.setTextQuietly(QStringLiteral("uno dos tres cuatro cinco seis siete ocho"));
    editor.resize(420, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.count(), 1);
    // Narrower, it wraps and needs more.
    editor.resize(120, 200);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return reports.count() == 2; }, 5000));
    EXPECT_GT(reports.last().at(0).toInt(), oneLine);
}

TEST_F(TranslationCardScrollingTest, EngineEditorsStayAsTallAsTheirTextInATallCard)
{
    translate(QStringLiteral("Hola"), lines(3));
    view->resize(480, 1200);
    settle();
    CardTextEditor* editor = view->section("apple")->editor();
    ASSERT_FALSE(editor->isHidden());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return editor->height() == std::max(38, editor->contentHeight()); }, 5000))
        << editor->height() << " for " << editor->contentHeight();
    EXPECT_LT(editor->height(), 200) << "the card's spare height stays below the sections";
    EXPECT_EQ(view->sourceEditor()->height(), TranslationResultView::sourceMinimumHeight);
}

// The program's scroll-bar style, made transient or permanent, for one test.
class ScrollbarStyleScope {
public:
    explicit ScrollbarStyleScope(bool transient)
    {
        ScrollbarStyle::applyOverride(m_defaults, transient ? std::nullopt : std::optional(QStringLiteral("Always")));
        ScrollbarStyle::applyToApplication(m_defaults);
    }
    ~ScrollbarStyleScope() { QApplication::setStyle(m_original); }

private:
    const QString m_original = QApplication::style()->name();
    Platform::UserDefaults m_defaults;
};

TEST_F(TranslationCardScrollingTest, WhileTheContentScrollsTheTrailingEdgeKeepsRoomForTheScrollBar)
{
    translate(lines(4), lines(40));
    struct Case {
        const char* name;
        bool transient;
        TranslationCardLayout layout;
        bool scrolls;
        bool padded;     // the content keeps the bar's width free
        bool barPolicy;  // the bar may show
    };
    const Case cases[] = {
        {"floating bar, scrolling", true, TranslationCardLayout::vertical, true, true, true},
        {"floating bar, fitting", true, TranslationCardLayout::vertical, false, false, false},
        {"permanent bar, scrolling: it takes its own room", false, TranslationCardLayout::vertical, true, false, true},
        {"permanent bar, fitting", false, TranslationCardLayout::vertical, false, false, false},
        {"side by side nothing scrolls", true, TranslationCardLayout::horizontal, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollbarStyleScope style(c.transient);
        model->setLayout(c.layout);
        // The flag changes after the style, as a fit does.
        model->setContentScrolls(!c.scrolls);
        model->setContentScrolls(c.scrolls);
        settle();
        QScrollBar* bar = view->scrollArea()->verticalScrollBar();
        const int extent = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        ASSERT_GT(extent, 0);
        EXPECT_EQ(view->trailingPadding(), c.padded ? extent : 0);
        EXPECT_EQ(view->scrollArea()->widget()->layout()->contentsMargins().right(), c.padded ? extent : 0);
        EXPECT_EQ(view->scrollArea()->verticalScrollBarPolicy(),
                  c.barPolicy ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        if (c.layout == TranslationCardLayout::vertical && c.scrolls) {
            // The content is wider than nothing and never under the bar.
            const QWidget* content = view->scrollArea()->widget();
            const int contentRight = content->mapTo(view.get(), QPoint(content->width(), 0)).x();
            const int textRight = contentRight - view->scrollArea()->widget()->layout()->contentsMargins().right();
            EXPECT_TRUE(TestSupport::waitUntil([&] { return bar->isVisible(); }, 5000));
            const int barLeft = bar->mapTo(view.get(), QPoint(0, 0)).x();
            EXPECT_LE(textRight, barLeft) << "the text ends where the bar begins";
        }
    }
}

TEST_F(TranslationCardScrollingTest, TheStylesScrollBarsTakeTheCardsColours)
{
    struct Case {
        const char* name;
        bool dark;
    };
    for (const Case& c : {Case{"dark", true}, Case{"light", false}, Case{"dark again", true}}) {
        SCOPED_TRACE(c.name);
        view->setTheme(PanelTheme{c.dark, AccentColor::blue});
        for (const QScrollBar* bar :
             {view->scrollArea()->verticalScrollBar(), view->sourceEditor()->verticalScrollBar()}) {
            // The floating bar draws a light handle on a dark base and a dark one on a light base.
            EXPECT_EQ(bar->palette().color(QPalette::Base).value() < 128, c.dark);
            EXPECT_EQ(bar->palette().color(QPalette::Window).value() < 128, c.dark);
        }
    }
}

}  // namespace
