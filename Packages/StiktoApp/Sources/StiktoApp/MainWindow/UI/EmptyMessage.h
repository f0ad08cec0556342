#pragma once
// The message in place of an empty list of the main window: a symbol, a title
// and an optional line under it.
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace StiktoApp {

class EmptyMessage final : public QWidget {
public:
    explicit EmptyMessage(QWidget* parent = nullptr);
    void setContent(const QString& symbol, const QString& title, const std::optional<QString>& message);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QLabel* m_title;
    QLabel* m_message;
};

}  // namespace StiktoApp
