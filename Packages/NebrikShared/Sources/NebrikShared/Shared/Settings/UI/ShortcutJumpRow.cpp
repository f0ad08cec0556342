#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/KeyCapsule.h"
#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

namespace {

using SettingsDrawing::paintCapsule;
using SettingsDrawing::rounded;

constexpr double jumpRowSpacing = 8;
constexpr double unsetKeyTextSize = 12;
constexpr double chipTextSize = 11;
constexpr double chipHorizontalPadding = 8;
constexpr double chipVerticalPadding = 4;

// The secondary-key chip of a jump row.
class Chip final : public QWidget {
public:
    Chip(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setFont(settingsFont(chipTextSize));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSizeF(metrics.horizontalAdvance(m_text) + 2 * chipHorizontalPadding + 1,
                      metrics.height() + 2 * chipVerticalPadding)
            .toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const SemanticColors colors = semanticColors(this);
        paintCapsule(painter, rect(), colors);
        painter.setPen(colors.secondary());
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

}  // namespace

QWidget* ShortcutJumpRow::makeControl(const Key& key)
{
    auto* control = new QWidget;
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(jumpRowSpacing));
    if (key.isSet) {
        auto* capsule = new KeyCapsule(key.currentKey, control);
        capsule->setObjectName(QStringLiteral("key"));
        row->addWidget(capsule, 0, Qt::AlignVCenter);
    } else {
        auto* text =
            new SettingsLabel(key.currentKey, SettingsTextStyle::body, SettingsLabel::Role::secondary, false, control);
        text->setFont(settingsFont(unsetKeyTextSize));
        text->setObjectName(QStringLiteral("unset"));
        row->addWidget(text, 0, Qt::AlignVCenter);
    }
    if (key.secondaryKey) {
        auto* chip = new Chip(*key.secondaryKey, control);
        chip->setObjectName(QStringLiteral("secondary"));
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    auto* change = new SettingsPushButton(L("shortcuts.change"), false, control);
    change->setObjectName(QStringLiteral("change"));
    row->addWidget(change, 0, Qt::AlignVCenter);
    return control;
}

ShortcutJumpRow::ShortcutJumpRow(const QString& title, const std::optional<QString>& description, const Key& key,
                                 const SettingsTarget& target, SettingsNavigator* navigator, QWidget* parent)
    : SettingsRow(title, SettingsRowOptions{description, false, std::nullopt}, makeControl(key), parent)
    , m_target(target)
    , m_navigator(navigator)
{
    m_change = control()->findChild<SettingsPushButton*>(QStringLiteral("change"));
    m_capsule = control()->findChild<KeyCapsule*>(QStringLiteral("key"));
    m_unset = control()->findChild<QWidget*>(QStringLiteral("unset"));
    m_chip = control()->findChild<QWidget*>(QStringLiteral("secondary"));
    connect(m_change, &QAbstractButton::clicked, this, [this] {
        if (m_navigator)
            m_navigator->open(m_target);
    });
}

}  // namespace NebrikShared
