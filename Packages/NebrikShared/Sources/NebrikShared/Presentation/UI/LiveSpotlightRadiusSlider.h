#pragma once
// The spotlight's size as a slider with its value beside it: every step of a
// drag is stored (clamped) and handed to `followed`, so that a running
// spotlight follows it. One control for the presentation and recording pages,
// which share the size.
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class LiveSpotlightRadiusSlider : public QWidget {
    Q_OBJECT
public:
    LiveSpotlightRadiusSlider(Platform::UserDefaults& defaults, std::function<void()> followed,
                              QWidget* parent = nullptr);
    QSlider* slider() const { return m_slider; }
    QLabel* label() const { return m_label; }

private:
    QSlider* m_slider;
    QLabel* m_label;
};

}  // namespace NebrikShared
