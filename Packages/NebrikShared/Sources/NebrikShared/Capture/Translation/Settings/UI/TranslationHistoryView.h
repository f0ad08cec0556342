#pragma once
// The history tab of the translation section: a header with the title, the
// counts and retention, the search field and Clear All (asked through a
// message box); then the past translations newest first, drawn by a delegate
// and laid out in batches as they scroll into view, or a placeholder. A row
// shows its source, its translation and a line with the pair, the engine and
// the time; under the pointer it offers open as card, copy and delete, a double
// click opens the card and a secondary click its menu. The row under the
// pointer carries a read-only view of its two texts, so that a press and drag
// selects them. Reloads when shown and
// at every change of the translation preferences. Main thread only.
#include "NebrikShared/Capture/Translation/Settings/TranslationHistoryModel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationHistoryDelegate.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QPersistentModelIndex>
#include <QWidget>
#include <optional>

class QLabel;
class QListView;
class QMessageBox;

namespace NebrikShared {

class SettingsLabel;
class SettingsPushButton;
class SettingsSearchField;
class SymbolMark;
class ToneLabel;

class TranslationHistoryView final : public QWidget {
    Q_OBJECT
public:
    TranslationHistoryView(TranslationHistoryServices services, Platform::Scheduler& scheduler,
                           QWidget* parent = nullptr);

    TranslationHistoryModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }
    SettingsSearchField* searchField() const { return m_search; }
    SettingsPushButton* clearButton() const { return m_clear; }
    SettingsLabel* subtitleLabel() const { return m_subtitle; }
    ToneLabel* messageLabel() const { return m_message; }
    QWidget* placeholder() const { return m_placeholder; }
    QLabel* placeholderText() const { return m_placeholderText; }
    // The selectable texts of the row under the pointer (source, translation), empty without one.
    QList<QLabel*> rowTexts() const;
    // The confirmation of Clear All while it is open.
    QMessageBox* clearConfirmation() const { return m_confirm; }

    // What the row's actions do, also reached from its menu.
    void perform(TranslationHistoryDelegate::Action action, int row);
    void askToClear();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void showMenu(int row, const QPoint& global);
    // Moves the selectable texts to the row under the pointer.
    void followPointer(std::optional<int> row);

    TranslationHistoryModel* m_model;
    TranslationHistoryDelegate* m_delegate;
    SettingsLabel* m_subtitle;
    SettingsSearchField* m_search;
    SettingsPushButton* m_clear;
    ToneLabel* m_message;
    QWidget* m_placeholder;
    SymbolMark* m_placeholderSymbol;
    QLabel* m_placeholderText;
    QListView* m_list;
    QMessageBox* m_confirm = nullptr;
    QPersistentModelIndex m_textIndex;
};

}  // namespace NebrikShared
