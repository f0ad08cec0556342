#include "NebrikShared/Capture/Annotation/UI/BarTextColor.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace NebrikShared::BarTextColor {

namespace {

class Follower final : public QObject {
public:
    Follower(QWidget& widget, double opacity, QPalette::ColorGroup group)
        : QObject(&widget), m_widget(widget), m_opacity(opacity), m_group(group)
    {
        widget.installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const QWidget* parent = m_widget.parentWidget();
        QColor color = (parent ? parent->palette() : QApplication::palette()).color(m_group, QPalette::WindowText);
        color.setAlphaF(float(m_opacity));
        if (m_widget.palette().color(QPalette::WindowText) == color)
            return;
        QPalette palette = m_widget.palette();
        palette.setColor(QPalette::WindowText, color);
        m_widget.setPalette(palette);
    }

    QWidget& m_widget;
    const double m_opacity;
    const QPalette::ColorGroup m_group;
};

}  // namespace

void follow(QWidget& widget, double opacity, QPalette::ColorGroup group)
{
    new Follower(widget, opacity, group);
}

}  // namespace NebrikShared::BarTextColor
