#pragma once
// What an element is: one of fifteen cases, five of which carry a payload (the
// text of a text element, a step badge's label, the watermark's text, a picture,
// a translated block).
//
// The case order below decides the hash (arrow first); the kind's position in
// other lists only names it.
//
// JSON: one key naming the case, always holding an object: {"arrow": {}},
// {"stepBadge": {"_0": "1"}}, {"image": {"_0": {...}}}. Keys naming no case are
// ignored, and so are keys beside "_0"; zero or several case keys fail with
// "Invalid number of keys found, expected one.".
#include "NebrikAnnotation/AnnotationImage.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "Platform/Enum/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <variant>

namespace NebrikAnnotation {

enum class AnnotationKindCase : std::uint8_t {
    arrow,
    line,
    rectangle,
    ellipse,
    freehand,
    highlighter,
    text,
    stepBadge,
    watermark,
    mosaic,
    blur,
    magnifier,
    spotlight,
    image,
    translatedText,
};
Platform::RawTexts<u"arrow", u"line", u"rectangle", u"ellipse", u"freehand", u"highlighter", u"text", u"stepBadge",
                   u"watermark", u"mosaic", u"blur", u"magnifier", u"spotlight", u"image", u"translatedText">
    rawValues(AnnotationKindCase);

class AnnotationKind {
public:
    using Case = AnnotationKindCase;

    // A case without payload; a payload case gets an empty payload.
    AnnotationKind(Case kindCase = Case::arrow);  // NOLINT(google-explicit-constructor): kinds read as cases
    static AnnotationKind text(QString text);
    static AnnotationKind stepBadge(QString label);
    static AnnotationKind watermark(QString text);
    static AnnotationKind image(AnnotationImage image);
    static AnnotationKind translatedText(TranslatedBlock block);

    Case kindCase() const { return m_case; }
    bool is(Case kindCase) const { return m_case == kindCase; }
    // The text of a text, step badge or watermark kind; nothing for the others.
    const QString* string() const { return std::get_if<QString>(&m_payload); }
    const AnnotationImage* imagePayload() const { return std::get_if<AnnotationImage>(&m_payload); }
    const TranslatedBlock* block() const { return std::get_if<TranslatedBlock>(&m_payload); }

    // Mosaic, blur and magnifier alter the pixels of a region (a spotlight does not).
    bool isRegionEffect() const;

    bool operator==(const AnnotationKind&) const = default;

    QJsonObject toJson() const;
    static AnnotationKind fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError

private:
    using Payload = std::variant<std::monostate, QString, AnnotationImage, TranslatedBlock>;
    AnnotationKind(Case kindCase, Payload payload) : m_case(kindCase), m_payload(std::move(payload)) {}

    Case m_case;
    Payload m_payload;
};

// The case's position, then the payload.
std::size_t qHash(const AnnotationKind& kind, std::size_t seed = 0);

}  // namespace NebrikAnnotation
