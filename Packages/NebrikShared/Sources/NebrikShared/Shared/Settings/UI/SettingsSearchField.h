#pragma once
// The settings window's search field. It edits the caller's query through a
// binding: Escape empties it and gives up the focus, a clear button shows while
// it holds text, and the magnifier and the outline take the accent colour while
// it is active.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"

#include <QWidget>
#include <memory>

class QLineEdit;

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class SettingsFade;

class SettingsSearchField : public QWidget {
    Q_OBJECT
public:
    // The focus ring fades on `scheduler`'s clock.
    SettingsSearchField(Platform::Scheduler& scheduler, SettingsBinding<QString> text, QWidget* parent = nullptr);
    ~SettingsSearchField() override;

    QLineEdit* lineEdit() const { return m_edit; }
    // What the field searches, when it is not the settings ("Search
    // translations"): its placeholder and accessible name.
    void setPlaceholder(const QString& text);
    QWidget* clearButton() const { return m_clear; }
    bool isFocused() const;
    // Focused or holding text.
    bool isActive() const;
    QColor magnifierColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    SettingsBinding<QString> m_text;
    QLineEdit* m_edit;
    QWidget* m_magnifier;
    QWidget* m_clear;
    std::unique_ptr<SettingsFade> m_focus;
};

}  // namespace NebrikShared
