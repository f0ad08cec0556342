#pragma once
// The translation side of a side-by-side card: a strip of engine tabs (a dot
// marks the engines that have a result; an engine that cannot run is dimmed
// but can be chosen) whose free end moves the card, and below it the chosen
// engine's state or its editable translation with the translated word's
// dictionary entry, and pin and copy buttons that show while the pointer is
// over the column. Kept for the card's life and updated in place.
#include "NebrikShared/Capture/Translation/Card/UI/CardActionRow.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardEngineTab.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardPanel.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QMap>
#include <functional>

class QHBoxLayout;
class QLabel;

namespace NebrikShared {

class ProgressSpinner;

class CardDictionaryBlock;
class EngineStateDisplay;

class TranslationColumn final : public CardPanel {
    Q_OBJECT
public:
    TranslationColumn(TranslationResultModel& model, QWidget* parent = nullptr);
    void refresh(const PanelTheme& theme);
    // The strip's free end was pressed: the card moves with the pointer.
    std::function<void(QPointF globalPress)> onDragStart;

    CardEngineTab* tab(const QString& id) const { return m_tabs.value(id); }
    QList<CardEngineTab*> tabs() const;
    QWidget* dragStrip() const { return m_drag; }
    QLabel* recognizing() const { return m_recognizing; }
    ProgressSpinner* recognizingSpinner() const { return m_recognizingSpinner; }
    EngineStateDisplay* state() const { return m_state; }
    CardTextEditor* editor() const { return m_editor; }
    CardDictionaryBlock* dictionary() const { return m_dictionary; }
    CardSymbolButton* pinButton() const { return m_actions->pin(); }
    CardSymbolButton* copyButton() const { return m_actions->copy(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hoverChanged() override { updateActions(); }

private:
    void refreshTabs();
    void updateActions();

    TranslationResultModel& m_model;
    PanelTheme m_theme;
    QHBoxLayout* m_strip;
    QMap<QString, CardEngineTab*> m_tabs;
    QWidget* m_drag;
    QWidget* m_recognizingRow;
    QLabel* m_recognizing;
    ProgressSpinner* m_recognizingSpinner = nullptr;
    EngineStateDisplay* m_state;
    CardTextEditor* m_editor;
    CardDictionaryBlock* m_dictionary;
    CardActionRow* m_actions;
};

}  // namespace NebrikShared
