#pragma once
// The settings window: in the window manager's frame (its title bar, close
// button and borders), above the stickers at the settings level, on every
// workspace and out of the taskbar. Closing it from the frame is a cancel.

#include <QObject>
#include <QWidget>
#include <functional>

namespace Platform {
class FloatingWindow;
class WindowStack;
class Pasteboard;
}  // namespace Platform

namespace NebrikShared {

class SettingsWindowPanel : public QWidget {
    Q_OBJECT
public:
    // Its text fields copy and cut to `pasteboard`; its window joins `stack`.
    SettingsWindowPanel(const QSize& contentSize, Platform::Pasteboard& pasteboard, Platform::WindowStack& stack,
                        QWidget* parent = nullptr);
    ~SettingsWindowPanel() override;

    std::function<void()> onCancel;

    Platform::FloatingWindow* floatingWindow() const { return m_floating; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Platform::FloatingWindow* m_floating = nullptr;
    Platform::Pasteboard& m_pasteboard;
};

}  // namespace NebrikShared
