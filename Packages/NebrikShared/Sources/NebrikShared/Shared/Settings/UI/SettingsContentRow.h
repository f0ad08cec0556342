#pragma once
// A row of a settings card holding free content.

#include <QWidget>

namespace NebrikShared {

class SettingsContentRow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsContentRow(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};

}  // namespace NebrikShared
