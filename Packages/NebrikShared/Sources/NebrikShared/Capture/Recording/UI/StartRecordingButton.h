#pragma once
#include <QWidget>
#include <functional>

namespace NebrikShared {

class AnnotationTooltip;

// "record.circle" and the Start text on a red rounded rectangle; a click hides
// the tooltip first, then runs the action.
class StartRecordingButton final : public QWidget {
    Q_OBJECT
public:
    StartRecordingButton(AnnotationTooltip& tooltip, int height, QWidget* parent = nullptr);
    std::function<void()> action;
    bool isHovering() const { return m_hovering; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AnnotationTooltip& m_tooltip;
    int m_height;
    bool m_hovering = false;
};

}  // namespace NebrikShared
