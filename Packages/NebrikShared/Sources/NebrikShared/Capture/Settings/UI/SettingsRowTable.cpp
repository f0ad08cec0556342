#include "NebrikShared/Capture/Settings/UI/SettingsRowTable.h"

#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"

#include <QtGlobal>
#include <algorithm>

namespace NebrikShared {

SettingsRowSpec SettingsRowSpec::beside(QString titleKey, std::optional<QString> descriptionKey,
                                        std::function<QWidget*()> control, QString name)
{
    SettingsRowSpec spec;
    spec.name = std::move(name);
    spec.titleKey = std::move(titleKey);
    spec.descriptionKey = std::move(descriptionKey);
    spec.control = std::move(control);
    return spec;
}

SettingsRowSpec SettingsRowSpec::stacked(QString titleKey, std::optional<QString> descriptionKey,
                                         std::function<QWidget*()> control, QString name)
{
    SettingsRowSpec spec = beside(std::move(titleKey), std::move(descriptionKey), std::move(control), std::move(name));
    spec.layout = Layout::stacked;
    return spec;
}

SettingsRowSpec SettingsRowSpec::prebuilt(std::function<QWidget*()> whole, QString name)
{
    SettingsRowSpec spec;
    spec.name = std::move(name);
    spec.whole = std::move(whole);
    return spec;
}

namespace SettingsRowBuilder {

QWidget* row(const SettingsRowSpec& spec)
{
    QWidget* made = nullptr;
    if (spec.whole) {
        made = spec.whole();
    } else {
        const std::optional<QString> description =
            spec.descriptionKey ? std::optional<QString>(L(*spec.descriptionKey)) : std::nullopt;
        QWidget* control = spec.control ? spec.control() : nullptr;
        if (spec.layout == SettingsRowSpec::Layout::stacked) {
            made = new SettingsStackedRow(L(spec.titleKey), description, std::nullopt, control);
        } else {
            SettingsRowOptions options;
            options.description = description;
            made = new SettingsRow(L(spec.titleKey), options, control);
        }
    }
    if (spec.made)
        spec.made(made);
    return made;
}

QList<QWidget*> rows(const SettingsRowTable& table)
{
    QList<QWidget*> out;
    for (const SettingsRowSpec& spec : table) {
        if (!out.isEmpty())
            out.append(new SettingsRowDivider);
        out.append(row(spec));
    }
    return out;
}

QList<QWidget*> rows(const SettingsRowTable& table, const QStringList& order)
{
    QList<QWidget*> out;
    for (const QString& name : order) {
        if (name == CaptureSettingsRows::divider) {
            out.append(new SettingsRowDivider);
            continue;
        }
        const auto found = std::find_if(table.begin(), table.end(),
                                        [&name](const SettingsRowSpec& spec) { return spec.name == name; });
        if (found == table.end()) {
            qWarning("settings: no row named %s", qPrintable(name));
            continue;
        }
        out.append(row(*found));
    }
    return out;
}

}  // namespace SettingsRowBuilder

}  // namespace NebrikShared
