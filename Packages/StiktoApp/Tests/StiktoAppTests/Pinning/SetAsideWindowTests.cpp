// The window that lists the pins set aside, from the keyboard: each row says
// why it is there; Return takes the focused button, else Close, and neither
// Return nor a double click pins again a pin that crashed Stikto; Pin Again
// asks first for such a pin; the discard confirmation speaks the interface
// language and, cancelled, gives the focus back; a pin whose content is gone
// can be let go, never pinned again or saved.
#include "Board/BoardFolderFixture.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/WindowStack.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"
#include "StiktoApp/Pinning/SetAside/UI/SetAsideWindow.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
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
            {"id": "%2", "kind": "text", "valueFile": "%2.txt", "setAside": "its value file cannot be read"},
            {"id": "%3", "kind": "text", "value": "a picture", "setAside": "its picture cannot be decoded"}]})")
                                                                      .arg(id(0), id(1), id(2))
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

    QUuid m_ids[3] = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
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

// What the person takes with the keys and the pointer, and what the pin
// that crashed Stikto is then: never pinned without being asked.
TEST_F(SetAsideWindowTest, ReturnAndADoubleClickNeverPinAgainAPinThatCrashedStikto)
{
    // The confirmation, answered with a key once it shows; none: no box showed.
    QStringList asked;
    const auto answerWith = [&](Qt::Key key) {
        QTimer::singleShot(0, [&asked, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked.append(box->text());
            if (key == Qt::Key_Space) {
                for (QAbstractButton* one : box->buttons())
                    if (one->text() == QStringLiteral("Pin Again"))
                        one->click();
            } else
                QTest::keyClick(box, key);
        });
    };
    const QRect crashedRow = list()->visualItemRect(list()->item(0));
    // Each row answers a question with its key, should one show.
    const struct Row {
        const char* name;
        Qt::Key answer;
        std::function<void()> act;
        QStringList calls;
        bool asked;
    } rows[] = {
        {"Return in the list",
         Qt::Key_Escape,
         [&] {
             list()->setFocus();
             QTest::keyClick(list(), Qt::Key_Return);
         },
         {},
         false},
        {"a double click on its row",
         Qt::Key_Escape,
         [&] { QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, crashedRow.center()); },
         {},
         false},
        {"Pin Again, then Return on the question",
         Qt::Key_Return,
         [&] { button(QStringLiteral("Pin Again"))->click(); },
         {},
         true},
        {"Pin Again, then Escape", Qt::Key_Escape, [&] { button(QStringLiteral("Pin Again"))->click(); }, {}, true},
        {"Pin Again, confirmed",
         Qt::Key_Space,
         [&] { button(QStringLiteral("Pin Again"))->click(); },
         {"pin again 2"},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        calls.clear();
        asked.clear();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        for (int i = 0; i < list()->count(); ++i)
            check(i, true);
        answerWith(row.answer);
        row.act();
        EXPECT_EQ(calls, row.calls);
        ASSERT_EQ(asked.size(), row.asked ? 1 : 0);
        if (row.asked) {
            EXPECT_TRUE(asked[0].contains(QStringLiteral("may make Stikto crash again"))) << qPrintable(asked[0]);
        }
    }
    // Return on the list took Close.
    calls.clear();
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_FALSE(m_window->isVisible());

    // Without the pin that crashed Stikto nothing is asked.
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    check(0, false);
    asked.clear();
    answerWith(Qt::Key_Escape);
    button(QStringLiteral("Pin Again"))->click();
    EXPECT_EQ(calls, QStringList{"pin again 1"}) << "the picture alone, the row whose content is gone left out";
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(SetAsideWindowTest, EachRowSaysWhyItsPinIsThere)
{
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("a note — crashed Stikto"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("Content that cannot be read now — can no longer be read"));
    EXPECT_EQ(list()->item(2)->text(), QStringLiteral("a picture — cannot be decoded"));
    const QLabel* explanation = m_window->findChild<QLabel*>();
    ASSERT_TRUE(explanation);
    for (const char* why : {"Crashed Stikto", "three starts in a row", "Can no longer be read", "Cannot be decoded"})
        EXPECT_TRUE(explanation->text().contains(QString::fromUtf8(why))) << why;
}

TEST_F(SetAsideWindowTest, OnlyAPinWhoseContentIsThereIsPinnedAgainOrSaved)
{
    const struct Row {
        const char* name;
        bool first;
        bool second;
        bool third;
        bool pinAgain;
        bool saveAs;
        bool discard;
    } rows[] = {
        {"all", true, true, true, true, false, true},
        {"the one that crashed Stikto", true, false, false, true, true, true},
        {"the one whose content is gone", false, true, false, false, false, true},
        {"the picture that cannot be decoded", false, false, true, true, true, true},
        {"none", false, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        check(0, row.first);
        check(1, row.second);
        check(2, row.third);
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
