#pragma once
// What fills a translation card: the header (title by phase, layout, target
// language and keep-on-screen buttons), the language hint, the source (with the
// dictionary entry of a single word), and below it the engines' sections
// stacked, or beside it one translation column with a tab per engine, on a
// rounded background whose border shows whether the card is kept. Its widgets live as long as the card
// and follow the model's signals; nothing is rebuilt, so focus, caret and undo
// survive every update. Screen text and engine output are plain text.
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/VerticalReorder.h"

#include <QMap>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

namespace NebrikShared {

class CardActionRow;
class CardDictionaryBlock;
class CardResizeGrip;
class CardSymbol;
class CardSymbolButton;
class CardTextEditor;
class TranslationColumn;
class TranslationEngineSection;

class TranslationResultView final : public QWidget {
    Q_OBJECT
public:
    explicit TranslationResultView(TranslationResultModel& model, QWidget* parent = nullptr);

    void setTheme(const PanelTheme& theme);
    const PanelTheme& theme() const { return m_theme; }
    // The height the stacked content needs (source and sections).
    int contentHeight() const;
    // Called (posted) when the content height changes in the stacked layout.
    std::function<void(double height)> onContentHeight;
    // The header title's drag area was pressed: the card moves with the pointer.
    std::function<void(QPointF globalPress)> onDragStart;

    QString headerTitle() const;
    QLabel* title() const { return m_title; }
    CardSymbol* titleSymbol() const { return m_icon; }
    CardSymbolButton* layoutButton() const { return m_layoutButton; }
    CardSymbolButton* languageButton() const { return m_languageButton; }
    CardSymbolButton* keepButton() const { return m_keepButton; }
    QToolButton* hintButton() const { return m_hint; }
    CardTextEditor* sourceEditor() const { return m_source; }
    CardSymbolButton* sourcePin() const;
    CardSymbolButton* sourceCopy() const;
    CardResizeGrip* grip() const { return m_grip; }
    QLabel* sourceTitle() const { return m_sourceTitle; }
    QLabel* editedBadge() const { return m_edited; }
    // The source word's entry: scrolled on its own side by side, else not.
    CardDictionaryBlock* sourceDictionary() const;
    TranslationEngineSection* section(const QString& id) const { return m_sections.value(id); }
    // The side-by-side layout's translation column.
    TranslationColumn* translationColumn() const { return m_translation; }
    QColor borderColor() const;
    // Stacked, the source editor grows with its text within these bounds and
    // scrolls inside beyond them.
    static constexpr int sourceMinimumHeight = 54;
    static constexpr int sourceMaximumHeight = 150;
    // The stacked content's scroll area and the room kept on its trailing edge.
    QScrollArea* scrollArea() const { return m_scroll; }
    int trailingPadding() const;
    // The target-language menu as it would open now; each language's entry
    // carries its code as data. A language no engine of the card reaches is
    // off, under a line that says why (TranslationResultModel::targetLanguages).
    QMenu* languageMenu();
    // The header's language menu while it is open, else none.
    QMenu* openLanguageMenu() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshSections();
    void refreshSourceDictionary(bool vertical);
    void applySourceHeight();
    void applyScrolling(bool vertical);
    void updateSourceActions();
    void refreshLayout();
    void reportHeight();
    void fillLanguageMenu(QMenu& menu);
    void commitReorder(int from, int to);
    void showReorder();

    TranslationResultModel& m_model;
    PanelTheme m_theme;
    VerticalReorder m_reorder;
    CardSymbol* m_icon;
    QLabel* m_title;
    CardSymbolButton* m_layoutButton;
    CardSymbolButton* m_languageButton;
    CardSymbolButton* m_keepButton;
    QToolButton* m_hint;
    QMenu* m_menu;
    QMenu* m_hintMenu;
    QScrollArea* m_scroll = nullptr;
    QBoxLayout* m_columns;
    QWidget* m_sourceSection;
    QWidget* m_sourceTitleRow;
    QLabel* m_sourceTitle;
    QLabel* m_edited;
    CardTextEditor* m_source;
    CardDictionaryBlock* m_sourceDictionary;
    CardDictionaryBlock* m_sourceDictionaryScrolled;
    QWidget* m_divider;
    TranslationColumn* m_translation;
    QSpacerItem* m_tail;
    CardActionRow* m_sourceActions;
    bool m_sourceHovered = false;
    QWidget* m_engines;
    QVBoxLayout* m_enginesLayout;
    QMap<QString, TranslationEngineSection*> m_sections;
    CardResizeGrip* m_grip;
    int m_sourceHeight = 0;
    int m_lastHeight = -1;
    bool m_heightPosted = false;
};

}  // namespace NebrikShared
