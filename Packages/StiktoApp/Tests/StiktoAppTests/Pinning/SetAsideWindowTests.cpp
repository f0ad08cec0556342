// The window that lists the pins set aside, from the keyboard: Return takes
// the focused button, else Pin Again; the discard confirmation speaks the
// interface language and, cancelled, gives the focus back; a pin whose content
// is gone can be let go, never pinned again or saved.
#include "Board/BoardFolderFixture.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/WindowStack.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"
#include "StiktoApp/Pinning/SetAside/UI/SetAsideWindow.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

struct English {
    ~English() { NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en); }
};

class SetAsideWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.write(PendingPins::setAsideFileName, QStringLiteral(R"({"version": 1, "pins": [
            {"id": "%1", "kind": "text", "value": "a note", "setAside": "pinning it ended the program"},
            {"id": "%2", "kind": "text", "valueFile": "%2.txt", "setAside": "its value file cannot be read"}]})")
                                                                      .arg(id(0), id(1))
                                                                      .toUtf8()));
        m_intake.load();
        m_intake.resume({});
        m_pins.refresh();
        SetAsideActions actions;
        actions.pinAgain = [this](const QList<QUuid>& ids) {
            calls.append(QStringLiteral("pin again %1").arg(ids.size()));
        };
        actions.discard = [this](const QList<QUuid>& ids) {
            calls.append(QStringLiteral("discard %1").arg(ids.size()));
        };
        actions.saveAs = [this](const QUuid&) { calls.append(QStringLiteral("save as")); };
        m_window = std::make_unique<SetAsideWindow>(m_pins, std::move(actions), m_stack);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    static PinIntake::Desk desk()
    {
        PinIntake::Desk desk;
        desk.pin = [](const PinIntake::Payload&, int, bool, PinIntake::Placement, quint32) { return QUuid(); };
        desk.gaveNothing = [] {};
        desk.isLockedOut = [] { return false; };
        return desk;
    }
    QString id(int index) const { return m_ids[index].toString(QUuid::WithoutBraces); }
    QPushButton* button(const QString& title) const
    {
        for (QPushButton* one : m_window->findChildren<QPushButton*>())
            if (one->text() == title)
                return one;
        ADD_FAILURE() << "no button " << qPrintable(title);
        return nullptr;
    }
    QListWidget* list() const { return m_window->findChild<QListWidget*>(); }
    void check(int row, bool checked) const { list()->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked); }

    QUuid m_ids[2] = {QUuid::createUuid(), QUuid::createUuid()};
    BoardFolderFixture::Folder m_folder;
    Platform::ManualScheduler m_scheduler;
    PinQueue m_queue{m_scheduler};
    PinIntake m_intake{std::make_unique<PendingPins>(m_folder.board, m_folder.makeGuard()), m_queue, m_scheduler,
                       desk()};
    SetAsidePins m_pins{m_intake};
    Platform::WindowStack m_stack;
    std::unique_ptr<SetAsideWindow> m_window;
    QStringList calls;
};

TEST_F(SetAsideWindowTest, ReturnTakesTheFocusedButtonElsePinAgain)
{
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(calls, QStringList{"pin again 1"}) << "the row whose content is gone is left out";

    calls.clear();
    check(0, false);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_TRUE(calls.isEmpty()) << "Pin Again is off with nothing readable ticked";
}

TEST_F(SetAsideWindowTest, OnlyAPinWhoseContentIsThereIsPinnedAgainOrSaved)
{
    const struct Row {
        const char* name;
        bool first;
        bool second;
        bool pinAgain;
        bool saveAs;
        bool discard;
    } rows[] = {
        {"both", true, true, true, false, true},
        {"the readable one", true, false, true, true, true},
        {"the one whose content is gone", false, true, false, false, true},
        {"none", false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        check(0, row.first);
        check(1, row.second);
        EXPECT_EQ(button(QStringLiteral("Pin Again"))->isEnabled(), row.pinAgain);
        EXPECT_EQ(button(QStringLiteral("Save As…"))->isEnabled(), row.saveAs);
        EXPECT_EQ(button(QStringLiteral("Discard…"))->isEnabled(), row.discard);
    }
}

TEST_F(SetAsideWindowTest, TheDiscardConfirmationIsTranslatedAndCancelledGivesTheFocusBack)
{
    English english;
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::de);
    // Made again in German.
    SetAsideActions actions;
    actions.discard = [this](const QList<QUuid>& ids) { calls.append(QStringLiteral("discard %1").arg(ids.size())); };
    m_window = std::make_unique<SetAsideWindow>(m_pins, std::move(actions), m_stack);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QPushButton* discard = button(QStringLiteral("Verwerfen …"));
    ASSERT_TRUE(discard);
    discard->setFocus();

    QStringList confirmationButtons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* one : box->buttons())
            confirmationButtons.append(one->text());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::keyClick(discard, Qt::Key_Return);
    confirmationButtons.sort();
    EXPECT_EQ(confirmationButtons, (QStringList{"Abbrechen", "Verwerfen"}));
    EXPECT_TRUE(calls.isEmpty()) << "cancelled";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return QApplication::focusWidget() == discard; }))
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "no focus");
}

}  // namespace
}  // namespace StiktoApp
