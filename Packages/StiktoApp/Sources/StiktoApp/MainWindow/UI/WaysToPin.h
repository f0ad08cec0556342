#pragma once
// The card of ways to pin, shown while no sticker is pinned.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace StiktoApp {

class WaysToPin final : public QWidget {
public:
    struct Actions {
        std::function<void()> pinClipboard;
        std::function<void()> pinFile;
        std::function<void()> pinWebPage;
        std::function<void()> compose;
    };
    WaysToPin(Actions actions, QWidget* parent = nullptr);
    void setPinClipboardChord(const std::optional<QString>& chord);

private:
    void fitCards();

    QWidget* m_clipboardCard = nullptr;
    QWidget* m_cards = nullptr;
};

}  // namespace StiktoApp
