#pragma once
// One engine of the translation settings' list: the grip that reorders by
// dragging, the name with the default badge on the first engine, the summary,
// the last test's mark and message, the Test button, and for every engine but
// the on-device one the edit and delete buttons. Everything it shows comes from
// the list model; it keeps nothing itself. Main thread only.
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace NebrikShared {

class DefaultBadge;
class PanelIconButton;
class SettingsLabel;
class SettingsPushButton;
class SmallSpinner;
class SymbolMark;
class ToneLabel;
class TranslationProviderListModel;
class VerticalReorderGrip;
struct VerticalReorder;

class TranslationProviderRow final : public QWidget {
    Q_OBJECT
public:
    using Configuration = NebrikCore::TranslationProviderConfiguration;

    // `onReorderChanged` runs while a drag moves, so the list lays its rows out again.
    TranslationProviderRow(const Configuration& engine, int index, TranslationProviderListModel& model,
                           VerticalReorder& reorder, std::function<void()> onReorderChanged,
                           Platform::Scheduler& scheduler, QWidget* parent = nullptr);

    const Configuration& engine() const { return m_engine; }
    int index() const { return m_index; }
    // Shows what the model holds now.
    void refresh();

    VerticalReorderGrip* grip() const { return m_grip; }
    QLabel* nameLabel() const { return m_name; }
    DefaultBadge* defaultBadge() const { return m_badge; }
    SettingsLabel* summaryLabel() const { return m_summary; }
    ToneLabel* messageLabel() const { return m_message; }
    SymbolMark* statusMark() const { return m_status; }
    SmallSpinner* spinner() const { return m_spinner; }
    SettingsPushButton* testButton() const { return m_test; }
    PanelIconButton* editButton() const { return m_edit; }
    PanelIconButton* deleteButton() const { return m_delete; }

private:
    Configuration m_engine;
    int m_index;
    TranslationProviderListModel& m_model;
    VerticalReorderGrip* m_grip = nullptr;
    QLabel* m_name = nullptr;
    DefaultBadge* m_badge = nullptr;
    SettingsLabel* m_summary = nullptr;
    ToneLabel* m_message = nullptr;
    SymbolMark* m_status = nullptr;
    SmallSpinner* m_spinner = nullptr;
    SettingsPushButton* m_test = nullptr;
    PanelIconButton* m_edit = nullptr;
    PanelIconButton* m_delete = nullptr;
};

}  // namespace NebrikShared
