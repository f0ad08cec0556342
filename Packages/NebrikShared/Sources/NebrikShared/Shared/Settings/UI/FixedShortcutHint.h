#pragma once
// The keyboard glyph after a row's title: hovering it turns it accent-coloured
// and shows the key, spaced, in a bubble to its right; its tooltip names the key.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class SettingsFade;

// A fixed key to show after a row's title, and the clock its bubble fades on.
struct FixedShortcut {
    QString key;
    std::reference_wrapper<Platform::Scheduler> clock;
};

class FixedShortcutHint : public QWidget {
    Q_OBJECT
public:
    FixedShortcutHint(const QString& key, Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~FixedShortcutHint() override;

    const QString& key() const { return m_key; }
    bool isHovering() const { return m_hovering; }
    // The bubble's opacity as drawn now (0 while hidden).
    double bubbleOpacity() const;
    QWidget* bubble() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Bubble;
    void setHovering(bool hovering);
    void placeBubble();

    QString m_key;
    bool m_hovering = false;
    QPointer<Bubble> m_bubble;
    std::unique_ptr<SettingsFade> m_fade;
};

}  // namespace NebrikShared
