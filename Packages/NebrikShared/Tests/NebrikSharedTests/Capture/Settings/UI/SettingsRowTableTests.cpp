// The settings row builder: a table becomes rows with dividers between them,
// a build's order picks rows by name (dividers where it says, names the table
// lacks left out, controls of rows left out never made), each row in the
// layout its description asks for.
#include "NebrikShared/Capture/Settings/UI/SettingsRowTable.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Row = SettingsRowSpec;

namespace {

std::function<QWidget*()> named(const QString& name, QStringList* made = nullptr)
{
    return [name, made] {
        if (made)
            made->append(name);
        auto* control = new QLabel;
        control->setObjectName(name);
        return control;
    };
}

TEST(SettingsRowTableTest, RowsOfATableAreDividedAndLaidOutAsDescribed)
{
    Row whole = Row::prebuilt(named("jump"));
    QList<QWidget*> told;
    Row stacked = Row::stacked("capture.rec.effects.color", "capture.rec.effects.color.desc", named("swatches"));
    stacked.made = [&told](QWidget* row) { told.append(row); };
    const QList<QWidget*> rows =
        SettingsRowBuilder::rows({whole, Row::beside("capture.rec.cursor", std::nullopt, named("cursor")), stacked});
    ASSERT_EQ(rows.size(), 5);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), rows[4]) << "the made row is handed on, not its control";
    EXPECT_NE(qobject_cast<SettingsRow*>(rows[2]), nullptr);
    EXPECT_NE(qobject_cast<SettingsStackedRow*>(rows[4]), nullptr);
    EXPECT_EQ(rows[0]->objectName(), "jump");
    EXPECT_NE(qobject_cast<SettingsRowDivider*>(rows[1]), nullptr);
    EXPECT_NE(qobject_cast<SettingsRowDivider*>(rows[3]), nullptr);
    qDeleteAll(rows);
    EXPECT_TRUE(SettingsRowBuilder::rows(SettingsRowTable{}).isEmpty());
}

TEST(SettingsRowTableTest, AnOrderPicksRowsByNameAndMakesOnlyThose)
{
    QStringList made;
    const SettingsRowTable table{
        Row::beside("capture.rec.cursor", std::nullopt, named("a", &made), "a"),
        Row::beside("capture.rec.cursor", std::nullopt, named("b", &made), "b"),
        Row::stacked("capture.rec.cursor", std::nullopt, named("c", &made), "c"),
    };
    const QList<QWidget*> rows = SettingsRowBuilder::rows(table, {"c", "-", "a", "missing"});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_NE(qobject_cast<SettingsStackedRow*>(rows[0]), nullptr);
    EXPECT_NE(qobject_cast<SettingsRowDivider*>(rows[1]), nullptr);
    EXPECT_NE(qobject_cast<SettingsRow*>(rows[2]), nullptr);
    EXPECT_EQ(made, (QStringList{"c", "a"})) << "a row the build leaves out makes no control";
    qDeleteAll(rows);
}

}  // namespace
