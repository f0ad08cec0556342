#include "StiktoApp/MainWindow/UI/ScopeBar.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace StiktoApp {

ScopeBar::ScopeBar(QWidget* parent) : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(12, 6, 12, 6);
    m_layout->setSpacing(4);
}

void ScopeBar::setItems(const QList<std::pair<QString, QString>>& items, const QString& selected)
{
    if (items == m_items && selected == m_selected)
        return;
    m_items = items;
    m_selected = selected;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& [key, label] : items) {
        auto* chip = new QPushButton(label, this);
        chip->setFlat(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setObjectName(QStringLiteral("scope-") + key);
        const bool isSelected = key == selected;
        QFont font = chip->font();
        font.setPointSizeF(9);
        font.setWeight(isSelected ? QFont::DemiBold : QFont::Normal);
        chip->setFont(font);
        chip->setStyleSheet(isSelected ? QStringLiteral("QPushButton{padding:3px 9px;border-radius:5px;"
                                                        "background:rgba(128,128,128,0.18);}")
                                       : QStringLiteral("QPushButton{padding:3px 9px;border:none;color:%1;}")
                                             .arg(palette().color(QPalette::PlaceholderText).name()));
        const QString chosen = key;
        QObject::connect(chip, &QPushButton::clicked, this, [this, chosen] {
            if (onSelect)
                onSelect(chosen);
        });
        m_layout->addWidget(chip);
    }
    m_layout->addStretch();
}

}  // namespace StiktoApp
