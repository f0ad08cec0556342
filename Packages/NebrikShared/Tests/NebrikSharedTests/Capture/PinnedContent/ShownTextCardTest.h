#pragma once
// A text sticker's card of a given size, holding "first line", in a sticker
// window and a shown view: what the card's editing and long-text tests drive.
#include "FakeStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Text/UI/PinnedTextView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace NebrikShared {

class ShownTextCardTest : public testing::Test {
protected:
    explicit ShownTextCardTest(QSize size)
        : session{QSizeF(size), 1.0, Platform::Scheduler::shared()}
        , view{session, Platform::Scheduler::shared(), {}}
        , m_size(size)
    {}
    void SetUp() override
    {
        session.text().setInitial(u"first line"_qs, false);
        session.place().setWindow(&window);
        session.setFrame(QRectF(QPointF(400, 300), QSizeF(m_size)));
        view.resize(m_size);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override { session.place().setWindow(nullptr); }

    QPlainTextEdit* text() { return view.findChild<QPlainTextEdit*>(); }

    FakeStickerWindow window;
    PinnedImageSessionController session;
    PinnedTextView view;

private:
    QSize m_size;
};

}  // namespace NebrikShared
