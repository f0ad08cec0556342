#pragma once
// Colours the text of a code sticker through the installed provider and takes
// the colours off again when the sticker shows plain text. It remembers what it
// last asked for, so that the many updates a sticker gets (hover, zoom,
// opacity) do not colour the same text again and a text the highlighter refused
// is not offered to it over and over; an empty code text is asked for once too.
//
// Only foreground colours are copied onto the document, all in one edit block so
// that the text lays out once; text, font and size stay the view's. An answer
// for a text that has changed meanwhile, or that arrives after a newer request,
// is dropped without any change. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedCodeHighlighting.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QTextDocument;

namespace NebrikShared {

class PinnedCodeColouring final : public QObject {
    Q_OBJECT
public:
    struct HighlightKey {
        QString text;
        bool isDark = false;
        bool operator==(const HighlightKey&) const = default;
    };

    // The document coloured, and the colour of plain text (the view's text colour).
    explicit PinnedCodeColouring(QTextDocument* document, QColor labelColour, QObject* parent = nullptr);

    void setLabelColour(QColor colour) { m_labelColour = colour; }

    // After every change of the view: the sticker's code flag, the appearance and
    // whether the text is being edited (nothing is asked or changed meanwhile).
    void updateHighlight(bool isCode, bool isDark, bool isEditing);

    const std::optional<HighlightKey>& attempted() const { return m_attempted; }
    bool attemptFailed() const { return m_attemptFailed; }
    bool hasColours() const { return m_hasColours; }

private:
    bool looksColoured() const;
    void apply(quint64 request, const QString& text, const std::optional<PinnedCodeHighlighting::Highlighted>& result);

    QPointer<QTextDocument> m_document;
    QColor m_labelColour;
    std::optional<HighlightKey> m_attempted;
    bool m_attemptFailed = false;
    bool m_hasColours = false;
    // The request whose answer counts; a newer one or the plain path supersedes it.
    quint64 m_currentRequest = 0;
};

}  // namespace NebrikShared
