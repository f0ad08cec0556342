#pragma once
// What the program stores as its own scroll-bar style, decided from the user's
// desktop-wide choice: scroll bars that show only while scrolling, unless the
// user asked to see them always.
#include <QString>
#include <optional>
#include <variant>

namespace NebrikCore::ScrollbarStylePolicy {

inline const QString defaultsKey = QStringLiteral("AppleShowScrollBars");
inline const QString always = QStringLiteral("Always");
inline const QString whenScrolling = QStringLiteral("WhenScrolling");
inline const QString automatic = QStringLiteral("Automatic");

struct Decision {
    // Store this value under the key.
    struct Set {
        QString value;
        friend bool operator==(const Set&, const Set&) = default;
    };
    // Remove the key.
    struct Clear {
        friend bool operator==(const Clear&, const Clear&) = default;
    };
    std::variant<Set, Clear> value;

    static Decision set(QString value) { return {Set{std::move(value)}}; }
    static Decision clear() { return {Clear{}}; }
    friend bool operator==(const Decision&, const Decision&) = default;
};

// "Always" (exactly) clears the override; anything else, and no value, sets
// "WhenScrolling".
Decision decide(const std::optional<QString>& globalSetting);

}  // namespace NebrikCore::ScrollbarStylePolicy
