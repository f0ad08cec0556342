#include "NebrikShared/Capture/PinnedContent/Text/PinnedCodeColouring.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace NebrikShared {

namespace {

void setForeground(QTextCursor& cursor, int start, int end, const QColor& colour)
{
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.mergeCharFormat(format);
}

// The characters of the document: its plain text, whose UTF-16 units are the
// document's positions (without the final block end).
int storageLength(const QTextDocument& document)
{
    return document.characterCount() - 1;
}

}  // namespace

PinnedCodeColouring::PinnedCodeColouring(QTextDocument* document, QColor labelColour, QObject* parent)
    : QObject(parent), m_document(document), m_labelColour(labelColour)
{}

bool PinnedCodeColouring::looksColoured() const
{
    if (!m_document || storageLength(*m_document) == 0)
        return false;
    QTextCursor cursor(m_document);
    cursor.setPosition(1);
    const QTextCharFormat format = cursor.charFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() != m_labelColour;
}

void PinnedCodeColouring::updateHighlight(bool isCode, bool isDark, bool isEditing)
{
    if (!m_document)
        return;
    const auto& provider = PinnedCodeHighlighting::provider();
    if (!isCode || !provider) {
        ++m_currentRequest;
        m_attempted.reset();
        if (m_hasColours) {
            QTextCursor cursor(m_document);
            cursor.beginEditBlock();
            setForeground(cursor, 0, storageLength(*m_document), m_labelColour);
            cursor.endEditBlock();
            m_hasColours = false;
        }
        return;
    }
    if (isEditing)
        return;
    const QString text = m_document->toPlainText();
    const HighlightKey key{text, isDark};
    // An empty text has nothing to show colours on; asked once, it is settled.
    if (m_attempted == key && (m_attemptFailed || looksColoured() || text.isEmpty()))
        return;
    m_attempted = key;
    const quint64 request = ++m_currentRequest;
    const QPointer<PinnedCodeColouring> self(this);
    provider(text, isDark, this, [self, request, text](std::optional<PinnedCodeHighlighting::Highlighted> result) {
        if (self)
            self->apply(request, text, result);
    });
}

void PinnedCodeColouring::apply(quint64 request, const QString& text,
                                const std::optional<PinnedCodeHighlighting::Highlighted>& result)
{
    if (request != m_currentRequest || !m_document)
        return;
    if (m_document->toPlainText() != text)
        return;
    qsizetype covered = 0;
    if (result) {
        for (const auto& range : *result)
            covered = std::max<qsizetype>(covered, qsizetype(range.start) + range.length);
    }
    if (!result || covered != storageLength(*m_document)) {
        m_attemptFailed = true;
        return;
    }
    m_attemptFailed = false;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    // What the answer leaves uncoloured shows in the label colour.
    setForeground(cursor, 0, storageLength(*m_document), m_labelColour);
    for (const auto& range : *result) {
        const QBrush brush = range.format.foreground();
        const bool coloured = range.format.hasProperty(QTextFormat::ForegroundBrush) && brush.style() != Qt::NoBrush;
        setForeground(cursor, range.start, range.start + range.length, coloured ? brush.color() : m_labelColour);
    }
    cursor.endEditBlock();
    m_hasColours = true;
}

}  // namespace NebrikShared
