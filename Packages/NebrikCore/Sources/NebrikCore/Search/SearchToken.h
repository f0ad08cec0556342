#pragma once
// A filter token of a typed search: a clip type, a source application, "today"
// or snippets only. Texts compare exactly.
#include <QHashFunctions>
#include <QString>
#include <variant>

namespace NebrikCore {

struct SearchToken {
    // The requested clip type, lower-cased, not checked against the known kinds.
    struct Type {
        QString value;
        friend bool operator==(const Type&, const Type&) = default;
    };
    // The application name as typed.
    struct App {
        QString name;
        friend bool operator==(const App&, const App&) = default;
    };
    struct Today {
        friend bool operator==(const Today&, const Today&) = default;
    };
    struct Snippet {
        friend bool operator==(const Snippet&, const Snippet&) = default;
    };

    std::variant<Type, App, Today, Snippet> value;

    static SearchToken type(QString value) { return {Type{std::move(value)}}; }
    static SearchToken app(QString name) { return {App{std::move(name)}}; }
    static SearchToken today() { return {Today{}}; }
    static SearchToken snippet() { return {Snippet{}}; }

    template <typename Case>
    bool is() const
    {
        return std::holds_alternative<Case>(value);
    }

    friend bool operator==(const SearchToken&, const SearchToken&) = default;
};

size_t qHash(const SearchToken& token, size_t seed = 0);

}  // namespace NebrikCore
