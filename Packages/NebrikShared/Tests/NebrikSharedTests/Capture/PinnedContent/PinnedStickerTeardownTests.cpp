// A sticker torn down while its window still shows and its text is being
// edited, as the program's quit tears every sticker down: a real sticker panel
// on the offscreen platform, key, with the caret in its text. The typing stays
// with the session and the teardown reaches no half-destroyed window.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/TestSupport.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace NebrikShared;

namespace {

struct EditedText {
    const char* name;
    bool isCode;
    QString text;
    QString typed;
};

void PrintTo(const EditedText& c, std::ostream* os)
{
    *os << c.name;
}

class PinnedStickerTeardownTest : public ::testing::TestWithParam<EditedText> {
protected:
    StickerTestEnvironment test;
};

TEST_P(PinnedStickerTeardownTest, AShownStickerDestroyedWhileItsTextIsEditedKeepsTheTyping)
{
    const EditedText& c = GetParam();
    PinnedStickerEnvironment environment = test.environment();
    environment.makeWindow = &PinnedStickerEnvironment::makePanel;
    auto controller =
        std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), textPayload(c.text, c.isCode), nullptr,
                                                      std::nullopt, PinnedImageWindowController::Callbacks{},
                                                      environment);
    controller->show(true);
    auto* panel = static_cast<PinnedImagePanel*>(controller->window());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return panel->isVisible(); }));
    PinnedImageSessionController& session = controller->sessionController();
    session.beginTextEditing();
    auto* text = panel->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return text->hasFocus(); }));
    QTest::keyClicks(text, c.typed);
    ASSERT_EQ(session.textContent(), c.text + c.typed);

    // The panel goes with its controller, still shown and with the focus; the
    // session, the controller's child, outlives it. What the session publishes
    // meanwhile: the edit ends as on any hide, and the typing stays.
    const QPointer<PinnedImagePanel> gone(panel);
    std::optional<std::pair<QString, bool>> published;
    QObject::connect(&session, &PinnedContentSession::changed, [&] {
        published = {session.textContent(), session.isEditingText()};
    });
    controller.reset();
    EXPECT_FALSE(gone);
    ASSERT_TRUE(published) << "the edit did not end";
    EXPECT_EQ(published->first, c.text + c.typed);
    EXPECT_FALSE(published->second);
}

INSTANTIATE_TEST_SUITE_P(Texts, PinnedStickerTeardownTest,
                         ::testing::Values(EditedText{"note", false, u"Buy oat milk"_qs, u" and bread"_qs},
                                           EditedText{"code", true, u"for (;;) {\n}"_qs, u" // done"_qs}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
