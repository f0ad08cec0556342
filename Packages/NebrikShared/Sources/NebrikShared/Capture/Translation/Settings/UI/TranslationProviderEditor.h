#pragma once
// The editor of one engine, a window-modal dialog over the settings window: its
// name, kind, endpoint and model (chat kinds), the DeepL plan, and the API key
// in a masked field that starts empty (a stored key is never read back; the
// hint says one is stored). Save hands the edited draft on and stays
// disabled while the draft is not savable or a save is running; Cancel, Escape
// and closing the window hand nothing on. Hidden fields keep their values.
#include "NebrikShared/Capture/Translation/Settings/TranslationProviderListModel.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NebrikShared {

class SettingsLabel;
class ToneLabel;

class TranslationProviderEditor final : public QDialog {
    Q_OBJECT
public:
    using Kind = NebrikCore::TranslationProviderConfiguration::Kind;

    TranslationProviderEditor(const TranslationProviderDraft& draft,
                              std::function<void(const TranslationProviderDraft&)> onSave,
                              std::function<void()> onCancel, QWidget* parent = nullptr);

    const TranslationProviderDraft& draft() const { return m_draft; }
    // The model's word on the last save (a refused key), and whether one runs.
    void setMessage(const QString& message);
    void setSaving(bool saving);

    QLineEdit* nameField() const { return m_name; }
    QComboBox* kindPicker() const { return m_kind; }
    QLineEdit* endpointField() const { return m_endpoint; }
    QLineEdit* modelField() const { return m_model; }
    QCheckBox* freePlanSwitch() const { return m_free; }
    QLineEdit* keyField() const { return m_key; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    ToneLabel* messageLabel() const { return m_message; }
    QLabel* hintLabel() const { return m_hint; }

    void reject() override;

private:
    void follow();

    TranslationProviderDraft m_draft;
    std::function<void(const TranslationProviderDraft&)> m_onSave;
    std::function<void()> m_onCancel;
    bool m_saving = false;
    QLineEdit* m_name = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_endpoint = nullptr;
    QLineEdit* m_model = nullptr;
    QCheckBox* m_free = nullptr;
    QLineEdit* m_key = nullptr;
    QLabel* m_endpointLabel = nullptr;
    QLabel* m_modelLabel = nullptr;
    QLabel* m_hint = nullptr;
    ToneLabel* m_message = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace NebrikShared
