#pragma once
// The result of recognising all the text of an image at once: the text that was
// recognised (empty when the image holds none), or a failure of the recognition
// itself.
#include <QString>
#include <variant>

namespace NebrikCore {

struct OCROutcome {
    struct Recognized {
        QString text;
        friend bool operator==(const Recognized&, const Recognized&) = default;
    };
    struct Failed {
        friend bool operator==(const Failed&, const Failed&) = default;
    };

    std::variant<Recognized, Failed> value;

    static OCROutcome recognized(QString text) { return OCROutcome{Recognized{std::move(text)}}; }
    static OCROutcome failed() { return OCROutcome{Failed{}}; }

    bool isFailed() const { return std::holds_alternative<Failed>(value); }
    // The recognised text; nullptr for a failure.
    const QString* recognizedText() const
    {
        return std::get_if<Recognized>(&value) ? &std::get<Recognized>(value).text : nullptr;
    }

    friend bool operator==(const OCROutcome&, const OCROutcome&) = default;
};

}  // namespace NebrikCore
