#pragma once
// The bar of filter chips over a list of the main window.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class QHBoxLayout;

namespace StiktoApp {

class ScopeBar final : public QWidget {
public:
    explicit ScopeBar(QWidget* parent = nullptr);
    // (key, label) pairs; the chip of `selected` is drawn selected.
    void setItems(const QList<std::pair<QString, QString>>& items, const QString& selected);
    std::function<void(const QString& key)> onSelect;

private:
    QHBoxLayout* m_layout;
    QList<std::pair<QString, QString>> m_items;
    QString m_selected;
};

}  // namespace StiktoApp
