// The group-name panel as a person uses it: the confirming button waits for a
// name that is not blank, the name comes back without the blanks around it,
// Return confirms, and the long German texts fit their buttons.
#include "StiktoApp/Groups/UI/GroupNameDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace StiktoApp;

TEST(GroupNameDialog, ConfirmsOnlyANameThatIsNotBlankAndGivesItBackTrimmed)
{
    GroupNameDialog dialog(QStringLiteral("New Group"), QStringLiteral("Group 2"), QStringLiteral("Create"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Group"));
    EXPECT_TRUE(dialog.confirmButton()->isEnabled());
    EXPECT_EQ(dialog.field()->selectedText(), QStringLiteral("Group 2"));

    const struct {
        QString typed;
        bool enabled;
        QString name;
    } cases[] = {
        {QString(), false, QString()},
        {QStringLiteral(" \t\u00A0\u3000"), false, QString()},
        {QStringLiteral("  Work\u2003"), true, QStringLiteral("Work")},
        {QStringLiteral("Reise nach Köln"), true, QStringLiteral("Reise nach Köln")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialog.field()->setText(c.typed);
        EXPECT_EQ(dialog.confirmButton()->isEnabled(), c.enabled);
        EXPECT_EQ(dialog.name(), c.name);
    }
}

TEST(GroupNameDialog, ReturnConfirmsAndTheButtonsFitTheirTexts)
{
    const QString longTitle = QStringLiteral("Gruppe erstellen und alle Sticker hineinlegen");
    GroupNameDialog dialog(QStringLiteral("Neue Gruppe"), QStringLiteral("Arbeit"), longTitle);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPushButton* confirm = dialog.confirmButton();
    EXPECT_GE(confirm->width(), confirm->fontMetrics().horizontalAdvance(longTitle));
    EXPECT_TRUE(dialog.rect().contains(confirm->geometry()));

    int accepted = 0;
    QObject::connect(&dialog, &QDialog::accepted, [&] { ++accepted; });
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(dialog.name(), QStringLiteral("Arbeit"));
}
