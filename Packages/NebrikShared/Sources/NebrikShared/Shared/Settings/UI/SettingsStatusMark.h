#pragma once
// A short status text in a status colour (green, orange or the secondary
// label colour), optionally after a symbol, optionally on a capsule tinted with
// the same colour: the update state's label, the permission summary and the
// permission rows' badges.
#include "NebrikShared/Shared/Settings/SettingsAboutPageModel.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"

#include <QString>
#include <QWidget>

namespace NebrikShared {

class SettingsStatusMark : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString symbol;
        QString text;
        SettingsAboutPageModel::Tone tone = SettingsAboutPageModel::Tone::secondary;
        // The capsule's tint, 0 for none (13 % for the summary, 14 % for badges).
        double capsuleOpacity = 0;
        double symbolSize = 11;
    };

    explicit SettingsStatusMark(const Look& look, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    // The colour of the tone in the widget's theme.
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMarginsF padding() const;
    Look m_look;
};

}  // namespace NebrikShared
