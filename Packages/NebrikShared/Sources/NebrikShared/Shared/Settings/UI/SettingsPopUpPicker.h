#pragma once
// A pop-up menu button that picks one item of a list, bound to the caller's
// value: choosing an item writes it at once, and a change of the bound value
// from elsewhere shows at once. A bound value that is none of the items shows
// no item as chosen (the button is blank) until one is picked. Held at its
// ideal size, as the trailing control of a settings row. Dividers may stand
// between items; indices here always count items, never dividers.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <functional>

namespace NebrikShared {

class SettingsPopUpPickerBase : public QComboBox {
    Q_OBJECT
public:
    explicit SettingsPopUpPickerBase(QWidget* parent = nullptr);
    // The index of the bound value among the items, -1 when it is none of them.
    int chosenIndex() const { return itemIndex(currentIndex()); }
    // Puts a divider in the menu after the item at this index.
    void addDividerAfter(int item);

protected:
    // Shows the index without announcing it as the person's choice.
    void showIndex(int index);
    virtual void choose(int index) = 0;

private:
    int itemIndex(int row) const;
    int rowOf(int item) const;
    bool m_following = false;
    QList<int> m_dividerRows;  // menu rows holding a divider, ascending
};

template <typename Item>
class SettingsPopUpPicker : public SettingsPopUpPickerBase {
public:
    SettingsPopUpPicker(SettingsBinding<Item> selection, QList<Item> items, std::function<QString(const Item&)> title,
                        QWidget* parent = nullptr)
        : SettingsPopUpPickerBase(parent), m_selection(std::move(selection)), m_items(std::move(items))
    {
        for (const Item& item : m_items)
            addItem(title(item));
        m_selection.observe(this, [this] { follow(); });
        follow();
    }
    const QList<Item>& items() const { return m_items; }

protected:
    void choose(int index) override
    {
        if (index >= 0 && index < m_items.size())
            m_selection.setValue(m_items.at(index));
    }

private:
    void follow() { showIndex(int(m_items.indexOf(m_selection.value()))); }
    SettingsBinding<Item> m_selection;
    QList<Item> m_items;
};

}  // namespace NebrikShared
