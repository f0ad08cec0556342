#pragma once
// The floating panel of the settings window: frameless, resizable from its
// edges, above the stickers at the settings level, on every workspace and out
// of the taskbar.

#include <QObject>
#include <QWidget>
#include <functional>

namespace Platform {
class FloatingWindow;
}

namespace NebrikShared {

class SettingsWindowPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindowPanel(const QSize& contentSize, QWidget* parent = nullptr);
    ~SettingsWindowPanel() override;

    std::function<void()> onCancel;

    Platform::FloatingWindow* floatingWindow() const { return m_floating; }
    // The width of the band along the edges where a press resizes the window.
    static constexpr int resizeBand = 5;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::Edges edgesAt(const QPoint& position) const;

    Platform::FloatingWindow* m_floating = nullptr;
};

}  // namespace NebrikShared
