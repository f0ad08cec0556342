#pragma once
// The rows of a settings card: a label (title, optional description, optional
// hint of a fixed key) with its control at the trailing edge (SettingsRow), the
// label above a full-width control (SettingsStackedRow), free content
// (SettingsContentRow), and the inset divider a page puts between two rows.
// Rows show the texts they are given, already localised.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

namespace NebrikShared {

class SettingsFade;
class SettingsLabel;

// The keyboard glyph after a row's title: hovering it turns it accent-coloured
// and shows the key, spaced, in a bubble to its right; its tooltip names the key.
class FixedShortcutHint : public QWidget {
    Q_OBJECT
public:
    explicit FixedShortcutHint(const QString& key, QWidget* parent = nullptr);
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

class SettingsRowLabel : public QWidget {
    Q_OBJECT
public:
    SettingsRowLabel(const QString& title, const std::optional<QString>& description = std::nullopt,
                     const std::optional<QString>& shortcut = std::nullopt, QWidget* parent = nullptr);

    SettingsLabel* titleLabel() const { return m_title; }
    SettingsLabel* descriptionLabel() const { return m_description; }
    FixedShortcutHint* hint() const { return m_hint; }

private:
    SettingsLabel* m_title = nullptr;
    SettingsLabel* m_description = nullptr;
    FixedShortcutHint* m_hint = nullptr;
};

struct SettingsRowOptions {
    std::optional<QString> description;
    bool indented = false;
    std::optional<QString> shortcut;
};

class SettingsRow : public QWidget {
    Q_OBJECT
public:
    // Takes the control; it sits at the trailing edge at its own size.
    SettingsRow(const QString& title, const SettingsRowOptions& options, QWidget* control, QWidget* parent = nullptr);
    SettingsRow(const QString& title, QWidget* control, QWidget* parent = nullptr)
        : SettingsRow(title, SettingsRowOptions{}, control, parent)
    {}

    SettingsRowLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }

private:
    SettingsRowLabel* m_label;
    QWidget* m_control;
};

class SettingsStackedRow : public QWidget {
    Q_OBJECT
public:
    SettingsStackedRow(const QString& title, const std::optional<QString>& description,
                       const std::optional<QString>& shortcut, QWidget* control, QWidget* parent = nullptr);

    SettingsRowLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }

private:
    SettingsRowLabel* m_label;
    QWidget* m_control;
};

class SettingsContentRow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsContentRow(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};

class SettingsRowDivider : public QWidget {
    Q_OBJECT
public:
    explicit SettingsRowDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace NebrikShared
