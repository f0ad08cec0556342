#pragma once
// Colours code by token kind. Arbitrary pasted text is a risk for a lexer, so the
// highlighter refuses texts over 100,000 characters or with one unbroken segment
// over 2,048 characters, runs each request on a thread of its own with a 64 MiB
// stack (never the main thread's), and leaves a crash breadcrumb before and after
// the lexer so that a crash there names the size of the text.
//
// Characters are user-perceived characters (grapheme clusters) for both limits.
// The result covers every UTF-16 unit of the code with a foreground colour: the
// token kind's, or the palette's plain colour; it carries no font.
//
// Threads: `highlighted` may be called from the main thread only; at most four
// highlighting threads run at once and further requests wait in order, so a
// restore of many code stickers does not start dozens of threads. A request
// always runs to its end once started; its completion is called on the main
// thread, unless the context object is gone by then.
#include "NebrikCodeHighlight/CodeTokenizer.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <functional>
#include <optional>

namespace NebrikCodeHighlight {

struct CodePalette {
    QColor plainText;
    QColor background;
    QColor keyword, string, type, call, number, comment, property, dotAccess, preprocessing;

    QColor color(TokenKind kind) const;
    static CodePalette light();
    static CodePalette dark();
};

namespace CodeHighlighter {

inline constexpr qsizetype maxHighlightCharacters = 100000;
inline constexpr qsizetype maxSegmentRunLength = 2048;
inline constexpr uint deepStackSize = 67108864;
inline constexpr int maxThreadsInFlight = 4;

using Highlighted = QList<QTextLayout::FormatRange>;
using Completion = std::function<void(std::optional<Highlighted>)>;
// Receives the breadcrumb texts (from the highlighting threads).
using Breadcrumb = std::function<void(const QString&)>;

// The sink of the breadcrumbs; set once at launch, before the first request.
void setBreadcrumb(Breadcrumb breadcrumb);

// The synchronous core: nothing when the code is over a limit. Meant for a thread
// with a deep stack; `highlighted` provides one.
std::optional<Highlighted> highlight(QStringView code, bool isDark);

// Runs `highlight` on a highlighting thread and calls completion on the main
// thread while context lives.
void highlighted(const QString& code, bool isDark, QObject* context, Completion completion);

// The longest segment of the text: a maximal run of non-white-space characters
// that are all delimiters or all not, with the white space after it (white space
// before the first such character is a run of its own). "let x = 1" measures 4.
qsizetype longestSegmentRun(QStringView text);

// Requests started and not yet finished, and requests waiting for a thread (for
// tests and diagnostics).
int runningCount();
int queuedCount();

}  // namespace CodeHighlighter

}  // namespace NebrikCodeHighlight
