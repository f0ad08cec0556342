#pragma once
// One of the answers a notice of Stikto's offers: its button's title, and
// what taking it does (nothing but closing the notice when none).
#include <QString>
#include <functional>

namespace StiktoApp {

struct NoticeChoice {
    QString title;
    std::function<void()> chosen;
    // Return takes it; the first choice when none is marked.
    bool isDefault = false;
};

}  // namespace StiktoApp
