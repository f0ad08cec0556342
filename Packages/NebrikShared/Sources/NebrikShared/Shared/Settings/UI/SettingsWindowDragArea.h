#pragma once
// The strip of the header by which the window is dragged.

#include <QWidget>

namespace NebrikShared {

class SettingsWindowDragArea : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindowDragArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace NebrikShared
