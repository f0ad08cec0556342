#pragma once
// The composer's window: a prompt, a plain-text editor, a hint, and the cancel
// and pin buttons. Return in the editor makes a new line; Ctrl+Return pins
// (nothing while the text is blank); Escape cancels. Closing only hides it.
#include "StiktoApp/Pinning/Composer/PinComposerWindow.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace StiktoApp {

class PinComposerPanel final : public QWidget, public PinComposerPresenting {
    Q_OBJECT
public:
    explicit PinComposerPanel(PinComposerModel& model, QWidget* parent = nullptr);

    bool isVisible() const override { return QWidget::isVisible(); }
    void setTitle(const QString& title) override { setWindowTitle(title); }
    void present(bool centre) override;
    void orderOut() override { hide(); }

    QPlainTextEdit* editor() const { return m_editor; }
    QPushButton* pinButton() const { return m_pin; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void modelChanged();

    PinComposerModel& m_model;
    QLabel* m_prompt = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_pin = nullptr;
    int m_focusToken = -1;
};

}  // namespace StiktoApp
