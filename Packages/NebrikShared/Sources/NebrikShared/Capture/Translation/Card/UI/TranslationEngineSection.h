#pragma once
// One engine's section of a translation card: a header (reorder grip, open or
// closed chevron, name, the default badge on the first engine, the status
// badge) that opens and closes it, and while open the engine's state or its
// editable translation with pin and copy buttons that show while the pointer
// is over the section. Kept for the card's life and updated in place.
#include "NebrikShared/Capture/Translation/Card/UI/CardActionRow.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardPanel.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardStatusBadge.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbol.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/VerticalReorder.h"

#include <QList>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QHBoxLayout;

namespace NebrikShared {

class CardActionRow;
class CardStatusBadge;
class CardSymbol;
class CardDictionaryBlock;
class CardSymbolButton;
class CardTextEditor;
class EngineStateDisplay;
class VerticalReorderGrip;

class TranslationEngineSection final : public CardPanel {
    Q_OBJECT
public:
    TranslationEngineSection(TranslationResultModel& model, QString id, VerticalReorder& reorder,
                             std::function<void(int from, int to)> onReorder, std::function<void()> onReorderChanged,
                             QWidget* parent = nullptr);
    // During a reorder drag: the row at `place` offset by `offset`; the dragged
    // row follows the pointer above the others with a shadow, the others slide.
    void showReorder(QPoint place, double offset, bool dragged);
    bool isDragged() const { return m_dragged; }
    const QString& id() const { return m_id; }
    // Brings every part up to date with the model, the engine's place in the
    // list and the theme.
    void refresh(const NebrikCore::TranslationProviderConfiguration& engine, int index, int count,
                 const PanelTheme& theme);

    CardTextEditor* editor() const { return m_editor; }
    CardStatusBadge* statusBadge() const { return m_badge; }
    CardSymbol* chevron() const { return m_chevron; }
    QWidget* divider() const { return m_divider; }
    bool isHeaderHovered() const { return m_headerHovered; }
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
    CardSymbol* m_chevron;
    QLabel* m_name;
    QLabel* m_default;
    CardStatusBadge* m_badge;
    QWidget* m_body;
    QWidget* m_divider;
    QColor m_headerHover;
    bool m_headerHovered = false;
    bool m_dragged = false;
    QPropertyAnimation* m_slide = nullptr;
    EngineStateDisplay* m_state;
    CardTextEditor* m_editor;
    CardDictionaryBlock* m_dictionary;
    CardActionRow* m_actions;
};

}  // namespace NebrikShared
