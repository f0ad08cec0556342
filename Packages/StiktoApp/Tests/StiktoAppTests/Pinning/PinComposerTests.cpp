// The composer: what each show starts with, what typed text pins, and that a
// half-typed note survives being shown again; its window's keys as a person
// presses them.
#include "StiktoApp/Pinning/Composer/PinComposerWindow.h"
#include "StiktoApp/Pinning/Composer/UI/PinComposerPanel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace StiktoApp;
using NebrikShared::PinnedContentPayload;

namespace {

class FakeComposerPanel final : public PinComposerPresenting {
public:
    bool isVisible() const override { return visible; }
    void setTitle(const QString& t) override { title = t; }
    void present(bool centre) override
    {
        visible = true;
        centred.append(centre);
    }
    void orderOut() override { visible = false; }

    bool visible = false;
    QString title;
    QList<bool> centred;
};

class PinComposerTest : public testing::Test {
protected:
    void SetUp() override { clipboard.clearContents(); }
    void setClipboardText(const QString& text)
    {
        clipboard.clearContents();
        clipboard.write({{u"text/plain;charset=utf-8"_qs, text.toUtf8()}});
    }
    void show(PinComposerMode mode)
    {
        composer.show(mode, [this](const PinnedContentPayload& payload) { pinned.append(payload); });
    }

    Platform::Pasteboard& clipboard = Platform::Pasteboard::withName(u"composer-test"_qs);
    FakeComposerPanel* panel = nullptr;
    PinComposerWindow composer{&clipboard, [this](PinComposerModel&) {
                                   auto made = std::make_unique<FakeComposerPanel>();
                                   panel = made.get();
                                   return made;
                               }};
    QList<PinnedContentPayload> pinned;
};

TEST_F(PinComposerTest, EachModeStartsWithItsOwnText)
{
    struct Row {
        const char* name;
        PinComposerMode mode;
        QString clipboard;
        QString text;
    };
    for (const Row& row : {Row{.name = "web page, address on the clipboard",
                          .mode = PinComposerMode::webPage,
                          .clipboard = u"  https://example.com/a \n"_qs,
                          .text = u"https://example.com/a"_qs},
                           Row{.name = "web page, ordinary text",
                           .mode = PinComposerMode::webPage,
                           .clipboard = u"just words"_qs,
                           .text = QString()},
                           Row{.name = "note, address on the clipboard",
                           .mode = PinComposerMode::note,
                           .clipboard = u"https://example.com"_qs,
                           .text = QString()}}) {
        SCOPED_TRACE(row.name);
        setClipboardText(row.clipboard);
        if (panel)
            panel->orderOut();
        show(row.mode);
        EXPECT_EQ(composer.model().text(), row.text);
        EXPECT_EQ(composer.model().mode(), row.mode);
    }
}

TEST_F(PinComposerTest, TypedTextDecidesWhatIsPinnedAndTheWindowCloses)
{
    struct Row {
        QString typed;
        PinnedContentPayload::Kind kind;
        bool asWebPage;
    };
    for (const Row& row :
         {Row{.typed = u"  example.com/page \n"_qs, .kind = PinnedContentPayload::Kind::link, .asWebPage = true},
          Row{.typed = u"buy milk\nand bread"_qs, .kind = PinnedContentPayload::Kind::text, .asWebPage = false},
          Row{.typed = u"#FF8800 #112233"_qs, .kind = PinnedContentPayload::Kind::color, .asWebPage = false}}) {
        pinned.clear();
        show(PinComposerMode::webPage);
        composer.model().setText(row.typed);
        EXPECT_EQ(composer.model().willPinAsWebPage(), row.asWebPage) << row.typed.toStdString();
        composer.model().pin();
        ASSERT_EQ(pinned.size(), 1) << row.typed.toStdString();
        EXPECT_EQ(pinned[0].kind(), row.kind) << row.typed.toStdString();
        EXPECT_FALSE(panel->visible);
    }
}

// The button names what a press would pin; a window opened for a web page says
// so before anything is typed.
TEST_F(PinComposerTest, ThePinButtonNamesWhatWouldBePinned)
{
    struct Row {
        PinComposerMode mode;
        QString typed;
        bool webPage;
    };
    for (const Row& row : {Row{.mode = PinComposerMode::webPage, .typed = QString(), .webPage = true},
                           Row{.mode = PinComposerMode::webPage, .typed = "  ", .webPage = true},
                           Row{.mode = PinComposerMode::webPage, .typed = "example.com", .webPage = true},
                           Row{.mode = PinComposerMode::webPage, .typed = "just words", .webPage = false},
                           Row{.mode = PinComposerMode::note, .typed = QString(), .webPage = false},
                           Row{.mode = PinComposerMode::note, .typed = "https://example.com", .webPage = true}}) {
        show(row.mode);
        composer.model().setText(row.typed);
        EXPECT_EQ(composer.model().buttonPinsWebPage(), row.webPage)
            << int(row.mode) << " '" << row.typed.toStdString() << "'";
        composer.model().cancel();
    }
}

TEST_F(PinComposerTest, BlankTextCannotBePinned)
{
    show(PinComposerMode::note);
    composer.model().setText(u"  \n\t "_qs);
    EXPECT_FALSE(composer.model().canPin());
    composer.model().pin();
    EXPECT_TRUE(pinned.isEmpty());
    EXPECT_TRUE(panel->visible);
}

TEST_F(PinComposerTest, ShowingAgainKeepsWhatWasTypedButCancellingForgetsIt)
{
    setClipboardText(u"https://example.com"_qs);
    show(PinComposerMode::note);
    const int focus = composer.model().focusToken();
    composer.model().setText(u"half a thought"_qs);
    show(PinComposerMode::webPage);  // the pin-web-page hot key while typing
    EXPECT_EQ(composer.model().text(), u"half a thought"_qs);
    EXPECT_EQ(composer.model().mode(), PinComposerMode::webPage);
    EXPECT_EQ(panel->title, u"Pin Web Page"_qs);
    EXPECT_EQ(panel->centred, (QList<bool>{true, false}));  // an open window keeps its place
    EXPECT_EQ(composer.model().focusToken(), focus + 1);

    composer.model().cancel();
    EXPECT_FALSE(panel->visible);
    EXPECT_TRUE(pinned.isEmpty());
    show(PinComposerMode::webPage);
    EXPECT_EQ(composer.model().text(), u"https://example.com"_qs);
}

TEST(PinComposerPanel, ReturnBreaksTheLineCtrlReturnPinsEscapeCancels)
{
    PinComposerModel model;
    PinComposerPanel panel(model);
    QList<PinnedContentPayload> pinned;
    int cancelled = 0;
    model.onPin = [&](const PinnedContentPayload& p) { pinned.append(p); };
    model.onCancel = [&] { ++cancelled; };
    panel.present(true);
    EXPECT_FALSE(panel.pinButton()->isEnabled());
    QTest::keyClick(panel.editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(pinned.isEmpty());
    QTest::keyClicks(panel.editor(), u"first"_qs);
    QTest::keyClick(panel.editor(), Qt::Key_Return);
    QTest::keyClicks(panel.editor(), u"second"_qs);
    EXPECT_EQ(model.text(), u"first\nsecond"_qs);
    EXPECT_TRUE(panel.pinButton()->isEnabled());
    EXPECT_EQ(panel.pinButton()->text(), u"Pin Note"_qs);
    QTest::keyClick(panel.editor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(pinned.size(), 1);
    EXPECT_EQ(pinned[0].kind(), PinnedContentPayload::Kind::text);
    QTest::keyClick(panel.editor(), Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
