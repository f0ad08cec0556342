#pragma once
// The controls settings rows carry, in the window's common look: an on/off
// switch and a compact segmented selector bound to the caller's values, a
// shortcut shown as a key cap, a small push button, and the row that shows a
// shortcut's key and jumps to the shortcuts page where it is changed.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRows.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class SettingsFade;
class SettingsNavigator;

// Writes through its binding the moment it is switched, and shows the bound
// value whenever it changes.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsSwitch(SettingsBinding<bool> isOn, QWidget* parent = nullptr);
    ~SettingsSwitch() override;

    bool isOn() const { return m_binding.value(); }
    // The knob's travel as drawn now, 0 (off) to 1 (on).
    double knobPosition() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;

private:
    void follow();

    SettingsBinding<bool> m_binding;
    std::unique_ptr<SettingsFade> m_knob;
};

// The segmented selector without its item type: segment titles and the
// selected index (-1: none). Clicking a segment announces it, also when it is
// selected already.
class SettingsSegmentedTabsBase : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSegmentedTabsBase(QWidget* parent = nullptr);
    ~SettingsSegmentedTabsBase() override;

    const QStringList& titles() const { return m_titles; }
    int selectedIndex() const { return m_selected; }
    // The rectangle of each segment (the whole padded area reacts to clicks).
    QList<QRectF> segmentRects() const;
    // The accent pill as drawn now; empty when nothing is selected.
    QRectF pillRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void segmentClicked(int index);

protected:
    void setTitles(const QStringList& titles);
    void setSelectedIndex(int index);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList m_titles;
    int m_selected = -1;
    int m_previous = -1;
    int m_pressed = -1;
    std::unique_ptr<SettingsFade> m_move;
};

template <typename Item>
class SettingsSegmentedTabs : public SettingsSegmentedTabsBase {
public:
    SettingsSegmentedTabs(SettingsBinding<Item> selection, QList<Item> items, std::function<QString(const Item&)> title,
                          QWidget* parent = nullptr)
        : SettingsSegmentedTabsBase(parent), m_selection(std::move(selection)), m_items(std::move(items))
    {
        QStringList titles;
        for (const Item& item : m_items)
            titles.append(title(item));
        setTitles(titles);
        QObject::connect(this, &SettingsSegmentedTabsBase::segmentClicked, this,
                         [this](int index) { m_selection.setValue(m_items.at(index)); });
        m_selection.observe(this, [this] { follow(); });
        follow();
    }

private:
    void follow() { setSelectedIndex(int(m_items.indexOf(m_selection.value()))); }

    SettingsBinding<Item> m_selection;
    QList<Item> m_items;
};

// A shortcut's display text, spaced, in a rounded key cap.
class KeyCapsule : public QWidget {
    Q_OBJECT
public:
    explicit KeyCapsule(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QString displayedText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// The window's small push button; the prominent one is filled with the accent.
class SettingsPushButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsPushButton(const QString& title, bool prominent = false, QWidget* parent = nullptr);
    bool isProminent() const { return m_prominent; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_prominent;
    bool m_hovered = false;
};

// A row showing where a shortcut stands and a button that opens the shortcuts
// page at it. It never changes a shortcut itself.
class ShortcutJumpRow : public SettingsRow {
    Q_OBJECT
public:
    struct Key {
        // The shortcut's display text when set, else the caller's wording for
        // an unassigned shortcut (shown plainly, without a cap).
        QString currentKey;
        bool isSet = false;
        // A second way to trigger the action, shown as a chip.
        std::optional<QString> secondaryKey;
    };

    ShortcutJumpRow(const QString& title, const std::optional<QString>& description, const Key& key,
                    const SettingsTarget& target, SettingsNavigator* navigator, QWidget* parent = nullptr);

    const SettingsTarget& target() const { return m_target; }
    SettingsPushButton* changeButton() const { return m_change; }
    KeyCapsule* keyCapsule() const { return m_capsule; }
    QWidget* unsetText() const { return m_unset; }
    QWidget* secondaryChip() const { return m_chip; }

private:
    static QWidget* makeControl(const Key& key);

    SettingsTarget m_target;
    QPointer<SettingsNavigator> m_navigator;
    SettingsPushButton* m_change = nullptr;
    KeyCapsule* m_capsule = nullptr;
    QWidget* m_unset = nullptr;
    QWidget* m_chip = nullptr;
};

}  // namespace NebrikShared
