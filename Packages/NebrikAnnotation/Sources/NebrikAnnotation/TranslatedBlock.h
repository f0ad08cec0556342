#pragma once
// The payload of a translated-text element: the recognised source text of one
// block, its translation, the languages and the display switches.
//
// JSON: {"source", "target", "sourceLanguage"?, "targetLanguage", "showsSource",
// "fontSizeLocked", "marker"?, "isHidden"}; the two marked optional are written
// only when present and read as absent when missing or null, every other key is
// required.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

namespace NebrikAnnotation {

struct TranslatedBlock {
    QString source;
    // May begin with the block's list marker (see translationBody()).
    QString target;
    std::optional<QString> sourceLanguage;
    QString targetLanguage;
    bool showsSource = false;
    // Kept for the translation pipeline; nothing in drawing or layout reads it.
    bool fontSizeLocked = false;
    std::optional<QString> marker;
    bool isHidden = false;

    bool operator==(const TranslatedBlock&) const = default;

    // The target, unless the source is asked for or there is no translation.
    QString displayedText() const;
    // The target without its leading marker (and the spaces and tabs around the
    // rest); the target unchanged when it does not begin with the marker.
    QString translationBody() const;

    QJsonObject toJson() const;
    static TranslatedBlock fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

std::size_t qHash(const TranslatedBlock& block, std::size_t seed = 0);

namespace TranslatedBlockText {
// The targets, each trimmed of white space and newlines, blank ones left out,
// joined by single line feeds: the text copied for "all translations".
QString joined(const QList<TranslatedBlock>& blocks);
}  // namespace TranslatedBlockText

}  // namespace NebrikAnnotation
