#pragma once
// The inset divider a page puts between two rows of a settings card.

#include <QWidget>

namespace NebrikShared {

class SettingsRowDivider : public QWidget {
    Q_OBJECT
public:
    explicit SettingsRowDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace NebrikShared
