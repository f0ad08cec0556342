// The card's face and buttons, and the glyph button's delayed tooltip, on the
// offscreen platform with the manual clock.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/CaptureCard/UI/CaptureCardView.h"
#include "NebrikShared/Capture/PinnedContent/Audio/UI/WaveformView.h"
#include "NebrikShared/Capture/UI/CaptureGlyphButton.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QStringList names(const QList<CaptureGlyphButton*>& buttons)
{
    QStringList list;
    for (const CaptureGlyphButton* button : buttons)
        list.append(button->objectName());
    return list;
}

struct Recorded {
    QList<bool> hover;
    int dismissed = 0;
};

CaptureCardViewPorts actionsInto(Recorded& recorded)
{
    CaptureCardViewPorts actions;
    actions.onHoverChange = [&recorded](bool on) { recorded.hover.append(on); };
    actions.onDismiss = [&recorded] { ++recorded.dismissed; };
    return actions;
}

class CaptureCardViewTest : public ::testing::Test {
protected:
    Platform::ManualScheduler clock;
    Recorded recorded;
    PanelTheme theme{true, AccentColor::amber};
    std::unique_ptr<CaptureCardView> make(const CaptureCardItem& item,
                                          CaptureCardCorner corner = CaptureCardCorner::bottomRight)
    {
        return std::make_unique<CaptureCardView>(item, corner, theme, actionsInto(recorded),
                                                 CaptureCardView::Services{clock, nullptr, nullptr, {}});
    }
};

TEST_F(CaptureCardViewTest, AnAudioCardReadsItsLengthInMinutesSecondsAndHours)
{
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::audio;
    item.filePath = QStringLiteral("/tmp/a.m4a");
    for (const auto& [seconds, text] : std::initializer_list<std::pair<double, const char*>>{{0, "0:00"},
                                                                                             {9.9, "0:09"},
                                                                                             {75, "1:15"},
                                                                                             {600, "10:00"},
                                                                                             {3725, "1:02:05"},
                                                                                             {-3, "0:00"},
                                                                                             {std::nan(""), "0:00"}}) {
        item.duration = seconds;
        EXPECT_EQ(make(item)->lengthText(), QString::fromLatin1(text)) << seconds;
    }
    item.kind = CaptureCardItem::Kind::image;
    item.image = QImage(40, 30, QImage::Format_RGB32);
    EXPECT_EQ(make(item)->lengthText(), QString()) << "only audio cards show a length";
}

TEST_F(CaptureCardViewTest, OnlyPresentActionsGetButtonsInTheirOrder)
{
    CaptureCardItem item;
    item.image = QImage(400, 300, QImage::Format_RGB32);
    item.onCopy = [] {};
    item.onDelete = [] {};
    item.onEdit = [] {};
    const auto view = make(item);
    EXPECT_EQ(names(view->buttons()), (QStringList{"copy", "edit", "delete", "close"}));
    // A row of three, centred, 9 above the bottom; the close button in the top-right corner.
    const QList<CaptureGlyphButton*> buttons = view->buttons();
    EXPECT_EQ(buttons[0]->geometry(), QRect(57, 105, 24, 24));
    EXPECT_EQ(buttons[2]->geometry(), QRect(115, 105, 24, 24));
    EXPECT_EQ(buttons[3]->geometry(), QRect(168, 6, 22, 22));

    item.onPin = [] {};
    const auto withPin = make(item);
    for (CaptureGlyphButton* button : withPin->buttons())
        EXPECT_EQ(button->rotation(), button->objectName() == "pin" ? 45 : 0) << button->objectName().toStdString();
}

// A screenshot whose text was read offers seven buttons, wider than one row of
// the card: every button must stay whole inside the rounded card, clear of the
// others and of the close button, and be what a click at its centre reaches.
TEST_F(CaptureCardViewTest, EveryButtonLiesWhollyInsideTheCardHoweverManyThereAre)
{
    struct Case {
        const char* what;
        QList<CaptureCardItem::Action CaptureCardItem::*> actions;
        QStringList order;
    };
    using I = CaptureCardItem;
    const QList<Case> cases{
        {"a saved screenshot",
         {&I::onCopy, &I::onEdit, &I::onPin, &I::onReveal, &I::onDelete},
         {"copy", "edit", "pin", "reveal", "delete"}},
        {"its text read, no translation",
         {&I::onCopy, &I::onCopyText, &I::onEdit, &I::onPin, &I::onReveal, &I::onDelete},
         {"copy", "copyText", "edit", "pin", "reveal", "delete"}},
        {"its text read and translatable",
         {&I::onCopy, &I::onCopyText, &I::onTranslate, &I::onEdit, &I::onPin, &I::onReveal, &I::onDelete},
         {"copy", "copyText", "translate", "edit", "pin", "reveal", "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureCardItem item;
        item.image = QImage(400, 300, QImage::Format_RGB32);
        for (auto member : c.actions)
            item.*member = [] {};
        const auto view = make(item);
        view->show();
        QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
        QCoreApplication::sendEvent(view.get(), &enter);

        QList<CaptureGlyphButton*> row = view->buttons();
        CaptureGlyphButton* close = row.takeLast();
        EXPECT_EQ(names(row), c.order);
        QPainterPath card;
        card.addRoundedRect(QRectF(view->rect()), CaptureCardMetrics::cornerRadius, CaptureCardMetrics::cornerRadius);
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QRect frame = row[i]->geometry();
            const std::string name = row[i]->objectName().toStdString();
            EXPECT_TRUE(row[i]->isVisible()) << name;
            EXPECT_EQ(frame.size(), QSize(24, 24)) << name;
            EXPECT_TRUE(card.contains(QRectF(frame))) << name << " at " << frame.x() << "," << frame.y();
            EXPECT_FALSE(frame.intersects(close->geometry())) << name;
            EXPECT_EQ(view->childAt(frame.center()), row[i]) << name;
            for (qsizetype j = i + 1; j < row.size(); ++j)
                EXPECT_FALSE(frame.intersects(row[j]->geometry()))
                    << name << " and " << names({row[j]}).first().toStdString();
            // Reading order: along a row, then down to the next.
            if (i > 0) {
                const QRect before = row[i - 1]->geometry();
                EXPECT_TRUE(before.y() < frame.y() || (before.y() == frame.y() && before.x() < frame.x())) << name;
            }
        }
        EXPECT_EQ(row.last()->geometry().bottom() + 1, 138 - 9) << "the last row keeps its bottom inset";
    }
}

// A symbol missing from the icon map draws nothing: an empty circle on the card.
TEST_F(CaptureCardViewTest, EveryButtonAndMarkHasADrawing)
{
    CaptureCardItem item;
    item.image = QImage(400, 300, QImage::Format_RGB32);
    for (CaptureCardItem::Action* action :
         {&item.onCopy, &item.onCopyText, &item.onTranslate, &item.onEdit, &item.onPin, &item.onReveal, &item.onDelete})
        *action = [] {};
    const auto view = make(item);
    ASSERT_EQ(view->buttons().size(), 8);
    QStringList symbols{"play.fill", "pause.fill", "play.circle.fill", "waveform.slash"};
    for (const CaptureGlyphButton* button : view->buttons())
        symbols.append(button->symbol());
    for (const QString& symbol : symbols)
        EXPECT_TRUE(SymbolImage::isKnown(symbol)) << symbol.toStdString();
}

TEST_F(CaptureCardViewTest, HoverShowsTheButtonsAndIsReported)
{
    CaptureCardItem item;
    item.onCopy = [] {};
    const auto view = make(item);
    view->show();
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(view.get(), &enter);
    EXPECT_TRUE(view->buttons().first()->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_FALSE(view->buttons().first()->isVisible());
    EXPECT_EQ(recorded.hover, (QList<bool>{true, false}));
    view->buttons().last()->click();
    EXPECT_EQ(recorded.dismissed, 1);
}

TEST_F(CaptureCardViewTest, AnAudioCardDrawsItsWaveformOrTheEmptyMark)
{
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::audio;
    item.filePath = QStringLiteral("/tmp/a.m4a");
    item.duration = 75;
    item.waveform = {0.1f, 0.9f, 0.4f, 1.0f, 0.2f};
    const auto view = make(item);
    ASSERT_TRUE(view->waveform());
    EXPECT_EQ(view->waveform()->samples(), item.waveform);
    EXPECT_EQ(view->waveform()->geometry(), QRect(18, 37, 160, 40));
    // The accent shows in the waveform's band and nowhere below it.
    const QImage face = view->grab().toImage();
    const QColor accent = theme.accent();
    const auto accentPixels = [&](const QRect& band) {
        int count = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) {
                const QColor c = face.pixelColor(x, y);
                if (std::abs(c.red() - accent.red()) < 12 && std::abs(c.green() - accent.green()) < 12 &&
                    std::abs(c.blue() - accent.blue()) < 12)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(accentPixels(QRect(18, 37, 160, 40)), 100);
    EXPECT_EQ(accentPixels(QRect(0, 90, 196, 48)), 0);

    item.waveform.clear();
    EXPECT_EQ(make(item)->waveform(), nullptr);
}

// Plays one file at a time and says when playback starts or stops.
class FakePreview final : public CaptureCardAudioPreview {
public:
    std::optional<QString> playing;
    std::function<void()> changed;
    bool isPlaying(const QString& path) const override { return playing == path; }
    void toggle(const QString& path) override
    {
        playing = playing == path ? std::nullopt : std::optional<QString>(path);
        if (changed)
            changed();
    }
    void watch(QObject*, std::function<void()> onChange) override { changed = std::move(onChange); }
    void finish()
    {
        playing.reset();
        if (changed)
            changed();
    }
};

TEST_F(CaptureCardViewTest, AnAudioPreviewKeepsTheCardAsIfHoveredUntilItEnds)
{
    FakePreview preview;
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::audio;
    item.filePath = QStringLiteral("/tmp/a.m4a");
    item.onCopy = [] {};
    item.onDelete = [] {};
    const auto view =
        std::make_unique<CaptureCardView>(item, CaptureCardCorner::bottomRight, theme, actionsInto(recorded),
                                          CaptureCardView::Services{clock, nullptr, &preview, {}});
    EXPECT_EQ(names(view->buttons()), (QStringList{"play", "copy", "delete", "close"}));
    CaptureGlyphButton* play = view->buttons().first();
    EXPECT_EQ(play->symbol(), "play.fill");
    play->click();
    EXPECT_EQ(preview.playing, item.filePath);
    EXPECT_EQ(play->symbol(), "pause.fill");
    EXPECT_EQ(play->help(), "Pause");
    EXPECT_EQ(recorded.hover.last(), true);
    // The pointer leaves: still counted as hovered while it plays.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(recorded.hover.last(), true);
    preview.finish();
    EXPECT_EQ(recorded.hover.last(), false);
    EXPECT_EQ(play->symbol(), "play.fill");
}

TEST(CaptureGlyphButton, ShowsItsTooltipAfterTheDelayOncePerVisit)
{
    Platform::FixedScreenList screens({Platform::ScreenInfo{"main", {0, 0, 1440, 900}, {0, 0, 1440, 900}, 1}});
    AnnotationTooltip tooltip(screens, Platform::WindowStack::shared());
    Platform::ManualScheduler clock;
    CaptureGlyphButton button(QStringLiteral("trash"), QStringLiteral("Move to Trash"), 24, 0, &tooltip, clock);
    button.show();
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);

    QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), QPointF(12, 12));
    QCoreApplication::sendEvent(&button, &enter);
    clock.advance(0.05);
    EXPECT_FALSE(tooltip.isShown());
    clock.advance(0.02);
    EXPECT_TRUE(tooltip.isShown());
    EXPECT_EQ(tooltip.text(), "Move to Trash");
    // Moving within the button schedules nothing more.
    QMouseEvent move(QEvent::MouseMove, QPointF(14, 12), QPointF(14, 12), QPointF(14, 12), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &move);
    EXPECT_EQ(clock.pendingCount(), 0);

    // Leaving hides it; leaving before the delay shows nothing.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(tooltip.isShown());
    QCoreApplication::sendEvent(&button, &enter);
    clock.advance(0.03);
    QCoreApplication::sendEvent(&button, &leave);
    clock.advance(1);
    EXPECT_FALSE(tooltip.isShown());

    // Only the circle takes the pointer: a corner of the square is outside.
    QEnterEvent corner(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&button, &corner);
    EXPECT_FALSE(button.isHovered());
    clock.advance(1);
    EXPECT_FALSE(tooltip.isShown());
}

TEST(CaptureGlyphButton, ItsTooltipReadsTheHelpOfTheMoment)
{
    Platform::FixedScreenList screens({Platform::ScreenInfo{"main", {0, 0, 1440, 900}, {0, 0, 1440, 900}, 1}});
    AnnotationTooltip tooltip(screens, Platform::WindowStack::shared());
    Platform::ManualScheduler clock;
    CaptureGlyphButton button(QStringLiteral("play.fill"), QStringLiteral("Play"), 24, 0, &tooltip, clock);
    button.show();
    QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), QPointF(12, 12));
    QEvent leave(QEvent::Leave);

    // Pressed at once: the tooltip that follows names what a press does now.
    QCoreApplication::sendEvent(&button, &enter);
    button.setSymbol(QStringLiteral("pause.fill"), QStringLiteral("Pause"));
    clock.advance(0.1);
    EXPECT_EQ(tooltip.text(), "Pause");
    // Pressed under the showing tooltip: it follows.
    button.setSymbol(QStringLiteral("play.fill"), QStringLiteral("Play"));
    EXPECT_TRUE(tooltip.isShown());
    EXPECT_EQ(tooltip.text(), "Play");
    // Changed while the pointer is elsewhere: nothing shows.
    QCoreApplication::sendEvent(&button, &leave);
    button.setSymbol(QStringLiteral("pause.fill"), QStringLiteral("Pause"));
    clock.advance(1);
    EXPECT_FALSE(tooltip.isShown());
}

}  // namespace
