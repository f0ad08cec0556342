#pragma once
// The small panel that asks for a group's name (a new group, a renamed one), in
// the look of the program's other panels: the question in bold, the name field,
// and Cancel beside the confirming button at the bottom right. The confirming
// button stays off while the name is blank; every size follows its text, so a
// long translation is never cut.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace StiktoApp {

class GroupNameDialog final : public QDialog {
    Q_OBJECT

public:
    GroupNameDialog(const QString& question, const QString& initialName, const QString& confirmTitle,
                    QWidget* parent = nullptr);

    // The name as typed, blanks around it removed.
    QString name() const;
    QLineEdit* field() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void nameChanged();

    QLineEdit* m_field = nullptr;
    QPushButton* m_confirm = nullptr;
};

}  // namespace StiktoApp
