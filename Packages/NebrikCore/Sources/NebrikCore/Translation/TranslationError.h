#pragma once
// The ways a translation can fail. The error carries codes and messages as
// payloads but no wording of its own: what the user reads for each case is
// worded where it is shown.
#include <QString>
#include <exception>
#include <optional>
#include <variant>

namespace NebrikCore {

struct TranslationError {
    // The on-device language data for the pair is not installed.
    struct LanguagePackMissing {
        std::optional<QString> source;
        QString target;
        friend bool operator==(const LanguagePackMissing&, const LanguagePackMissing&) = default;
    };
    // The engine cannot translate between the two languages.
    struct UnsupportedPair {
        std::optional<QString> source;
        QString target;
        friend bool operator==(const UnsupportedPair&, const UnsupportedPair&) = default;
    };
    // The source is already the target language and no second target is set.
    struct TargetUndecided {
        QString detected;
        friend bool operator==(const TargetUndecided&, const TargetUndecided&) = default;
    };
    // A request to a remote engine failed in transport; the failure's description.
    struct Network {
        QString description;
        friend bool operator==(const Network&, const Network&) = default;
    };
    // Any other failure the engine reported, in a message meant for the user as it is.
    struct Provider {
        QString message;
        friend bool operator==(const Provider&, const Provider&) = default;
    };
    struct Unavailable {
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    struct LanguageUndetermined {
        friend bool operator==(const LanguageUndetermined&, const LanguageUndetermined&) = default;
    };
    struct NothingToTranslate {
        friend bool operator==(const NothingToTranslate&, const NothingToTranslate&) = default;
    };
    struct MissingCredentials {
        friend bool operator==(const MissingCredentials&, const MissingCredentials&) = default;
    };
    struct Cancelled {
        friend bool operator==(const Cancelled&, const Cancelled&) = default;
    };

    using Case = std::variant<LanguagePackMissing, UnsupportedPair, TargetUndecided, Network, Provider, Unavailable,
                              LanguageUndetermined, NothingToTranslate, MissingCredentials, Cancelled>;
    Case value;

    // Worth trying again: a transport failure or a cancellation.
    bool isTransient() const
    {
        return std::holds_alternative<Network>(value) || std::holds_alternative<Cancelled>(value);
    }
    // The case's name ("languagePackMissing" ... "cancelled"), for logs.
    const char* caseName() const;

    friend bool operator==(const TranslationError&, const TranslationError&) = default;
};

// How a translation call reports a TranslationError.
class TranslationFailure : public std::exception {
public:
    explicit TranslationFailure(TranslationError error) : m_error(std::move(error)) {}
    const TranslationError& error() const { return m_error; }
    // The case's name; never text for the user.
    const char* what() const noexcept override { return m_error.caseName(); }

private:
    TranslationError m_error;
};

}  // namespace NebrikCore
