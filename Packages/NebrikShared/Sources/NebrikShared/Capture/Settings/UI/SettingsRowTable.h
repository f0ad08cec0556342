#pragma once
// The toolkit's settings pages list their rows as tables: each row described
// by its title and description keys and how its control is made, and one
// builder turns a table into the rows of a group, dividers between them. A row
// with a name can be picked by a build's row order (CaptureSettingsRows).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace NebrikShared {

struct SettingsRowSpec {
    // The control beside the title, or below the title and description.
    enum class Layout { beside, stacked };

    QString name;
    QString titleKey;
    std::optional<QString> descriptionKey;
    std::function<QWidget*()> control;
    Layout layout = Layout::beside;
    // A row made whole (a shortcut's jump row) instead of title and control.
    std::function<QWidget*()> whole;
    // Told of the row once made, e.g. to keep its description up to date.
    std::function<void(QWidget* row)> made;

    static SettingsRowSpec beside(QString titleKey, std::optional<QString> descriptionKey,
                                  std::function<QWidget*()> control, QString name = {});
    static SettingsRowSpec stacked(QString titleKey, std::optional<QString> descriptionKey,
                                   std::function<QWidget*()> control, QString name = {});
    static SettingsRowSpec prebuilt(std::function<QWidget*()> whole, QString name = {});
};

using SettingsRowTable = QList<SettingsRowSpec>;

namespace SettingsRowBuilder {

// One row of the table.
QWidget* row(const SettingsRowSpec& spec);
// Every row of the table in order, a divider between each two.
QList<QWidget*> rows(const SettingsRowTable& table);
// The rows the order names, in its order, with a divider wherever the order
// has one; names the table lacks are left out.
QList<QWidget*> rows(const SettingsRowTable& table, const QStringList& order);

}  // namespace SettingsRowBuilder

}  // namespace NebrikShared
