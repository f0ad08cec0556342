#pragma once
// The content of a text sticker: a rounded translucent card with a thin border
// (the accent colour while the text is edited) and the note or code on it,
// wrapped to the card's width and scrolled inside it. The text, the code flag,
// the font size and the zoom come from the session controller; the view keeps
// none of them.
//
// Code is shown in the monospaced font and coloured by the installed provider
// (PinnedCodeColouring). A press on the text opens the sticker's key-focus gate
// and makes it key.
//
// Read-only, the text can be neither selected nor edited: a press and drag moves
// the sticker. A double click starts editing (never a word selection); while
// editing the text is a plain-text editor with undo, every keystroke goes to the
// session, and Escape or the loss of focus ends it. Near the card's edges (the
// right edge only within 4 points, so the scroll bar stays usable) a drag
// resizes the sticker instead, in both modes.
//
// A text too long to lay out at once shows only its start (PinnedTextShownPart),
// with a line at the foot of the card that says so; an edit changes that start
// and the session keeps the rest of the text after it. The same line says
// when the text was longer than a pin takes and only its start was pinned.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedWindowDragPointer.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPlainTextEdit;

namespace NebrikShared {

class PinnedCodeColouring;
class PinnedContentSession;

class PinnedTextView final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(bool)> onHoverChanged;
        std::function<void()> onPointerMoved;
        std::function<void(const QPoint& globalPosition)> onRightClick;
    };

    PinnedTextView(PinnedContentSession& session, Platform::Scheduler& scheduler, Callbacks callbacks,
                   QWidget* parent = nullptr);

    // What the card shows now (for tests and the accessibility tree).
    QString displayedText() const;
    QFont displayedFont() const;
    // Whether the card says that it shows only the start of the text.
    bool showsPartOfText() const;
    // The line at the card's foot, empty when none shows.
    QString footNote() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sessionChanged();
    bool isRevealOnly() const;
    QColor labelColour() const;
    void updateHighlight();
    std::optional<PinnedImageResizeEdge> resizeEdgeAt(QPointF textPoint) const;
    void setResizeCursor(std::optional<PinnedImageResizeEdge> edge, QWidget* over);
    void layoutChildren();

    // A press that moves the window or resizes it.
    PinnedWindowDragPointer m_pointer;
    bool m_pushingText = false;
    bool m_focusRequested = false;
    bool m_wasEditing = false;

    QPointer<PinnedContentSession> m_session;
    Platform::Scheduler& m_scheduler;
    Callbacks m_callbacks;
    QPlainTextEdit* m_text = nullptr;
    QGraphicsOpacityEffect* m_textOpacity = nullptr;
    PinnedCodeColouring* m_colouring = nullptr;
    // The session's text the card last showed the start of, how much of it
    // it shows, and the line saying when that is not all.
    QString m_shownFrom;
    qsizetype m_shownLength = 0;
    bool m_showsPart = false;
    QLabel* m_shownInPart = nullptr;
};

}  // namespace NebrikShared
