#pragma once
// One engine's section of a translation card: a header (reorder grip, open or
// closed chevron, name, the default badge on the first engine, the status
// badge) that opens and closes it, and while open the engine's state or its
// editable translation with pin and copy buttons that show while the pointer
// is over the section. Kept for the card's life and updated in place.
#include "NebrikShared/Capture/Translation/Card/UI/CardWidgets.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/VerticalReorder.h"

#include <QList>

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace NebrikShared {

class CardActionRow;
class CardDictionaryBlock;
class CardSymbolButton;
class CardTextEditor;
class EngineStateDisplay;
class VerticalReorderGrip;

class TranslationEngineSection final : public CardPanel {
    Q_OBJECT
public:
    TranslationEngineSection(TranslationResultModel& model, QString id, VerticalReorder& reorder,
                             std::function<void(int from, int to)> onReorder, QWidget* parent = nullptr);
    const QString& id() const { return m_id; }
    // Brings every part up to date with the model, the engine's place in the
    // list and the theme.
    void refresh(const NebrikCore::TranslationProviderConfiguration& engine, int index, int count,
                 const PanelTheme& theme);

    CardTextEditor* editor() const { return m_editor; }
    QLabel* statusBadge() const { return m_badge; }
    QLabel* message() const;
    QLabel* defaultBadge() const { return m_default; }
    QPushButton* downloadButton() const;
    EngineStateDisplay* state() const { return m_state; }
    // The translated word's entry, under the first engine's editor only.
    CardDictionaryBlock* dictionary() const { return m_dictionary; }
    CardSymbolButton* pinButton() const;
    CardSymbolButton* copyButton() const;
    VerticalReorderGrip* grip() const { return m_grip; }
    QWidget* header() const { return m_header; }

protected:
    void hoverChanged() override { updateActions(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateActions();

    TranslationResultModel& m_model;
    QString m_id;
    QWidget* m_header;
    VerticalReorderGrip* m_grip;
    QLabel* m_chevron;
    QLabel* m_name;
    QLabel* m_default;
    QLabel* m_badge;
    QWidget* m_body;
    EngineStateDisplay* m_state;
    CardTextEditor* m_editor;
    CardDictionaryBlock* m_dictionary;
    CardActionRow* m_actions;
};

}  // namespace NebrikShared
