#pragma once
// Errors of the clip model: a capture that failed, with a message, or a failure
// of the clip store.
#include <QHashFunctions>
#include <QString>
#include <exception>
#include <string>
#include <variant>

namespace NebrikCore {

enum class StoreError { notFound };

class StoreException : public std::exception {
public:
    explicit StoreException(StoreError error) : m_error(error) {}
    StoreError error() const { return m_error; }
    const char* what() const noexcept override { return "The operation couldn't be completed. (StoreError.notFound)"; }

private:
    StoreError m_error;
};

class NebrikError : public std::exception {
public:
    struct Capture {
        QString message;
        bool operator==(const Capture&) const = default;
    };
    struct Storage {
        StoreError error;
        bool operator==(const Storage&) const = default;
    };

    static NebrikError capture(QString message) { return NebrikError(Capture{std::move(message)}); }
    static NebrikError storage(StoreError error) { return NebrikError(Storage{error}); }

    const std::variant<Capture, Storage>& value() const { return m_value; }
    // Neither case has a description of its own; this names the case.
    const char* what() const noexcept override;

    bool operator==(const NebrikError& other) const { return m_value == other.m_value; }

private:
    explicit NebrikError(std::variant<Capture, Storage> value) : m_value(std::move(value)) {}
    std::variant<Capture, Storage> m_value;
};

}  // namespace NebrikCore
