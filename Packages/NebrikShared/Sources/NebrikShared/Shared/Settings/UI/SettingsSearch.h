#pragma once
// The settings window's search field and its result list. The field edits the
// caller's query through a binding: Escape empties it and gives up the focus, a
// clear button shows while it holds text, and the magnifier and the outline take
// the accent colour while it is active. The result list matches the query
// against a catalogue each time either changes and calls back with the target
// of the row the person presses; it leaves the query alone.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"

#include <QList>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QVBoxLayout;

namespace NebrikShared {

class SettingsFade;
class SettingsLabel;

class SettingsSearchField : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSearchField(SettingsBinding<QString> text, QWidget* parent = nullptr);
    ~SettingsSearchField() override;

    QLineEdit* lineEdit() const { return m_edit; }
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

// One result: the section's symbol, the title over its breadcrumb, a chevron.
class SettingsSearchResultRow : public SettingsHoverButton {
    Q_OBJECT
public:
    explicit SettingsSearchResultRow(const SettingsSearchEntry& entry, QWidget* parent = nullptr);
    const SettingsSearchEntry& entry() const { return m_entry; }
    QString breadcrumb() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override;

private:
    SettingsSearchEntry m_entry;
};

class SettingsSearchResults : public QScrollArea {
    Q_OBJECT
public:
    SettingsSearchResults(QList<SettingsSearchEntry> entries, std::function<void(const SettingsTarget&)> onNavigate,
                          QWidget* parent = nullptr);

    void setQuery(const QString& query);
    void setEntries(QList<SettingsSearchEntry> entries);
    const QString& query() const { return m_query; }
    QList<SettingsSearchResultRow*> rows() const;
    // The no-results text while it shows.
    SettingsLabel* emptyText() const { return m_empty; }

private:
    void rebuild();

    QList<SettingsSearchEntry> m_entries;
    std::function<void(const SettingsTarget&)> m_onNavigate;
    QString m_query;
    QVBoxLayout* m_column;
    SettingsLabel* m_empty = nullptr;
};

}  // namespace NebrikShared
