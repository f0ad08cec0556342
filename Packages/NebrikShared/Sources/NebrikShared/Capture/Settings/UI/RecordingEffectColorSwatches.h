#pragma once
#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"

#include <QRect>
#include <QSize>
#include <QWidget>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

// The five highlight colours; a click stores the colour.
class RecordingEffectColorSwatches : public QWidget {
    Q_OBJECT
public:
    RecordingEffectColorSwatches(Platform::UserDefaults& defaults, QWidget* parent = nullptr);
    RecordingEffectColor::Value selection() const { return m_selection; }
    QRect swatchRect(RecordingEffectColor::Value color) const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Platform::UserDefaults& m_defaults;
    RecordingEffectColor::Value m_selection;
};

}  // namespace NebrikShared
