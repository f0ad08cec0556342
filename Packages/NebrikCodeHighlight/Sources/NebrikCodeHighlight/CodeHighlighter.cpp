#include "NebrikCodeHighlight/CodeHighlighter.h"

#include "Platform/Text/UnicodeText.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTextCharFormat>
#include <QThread>
#include <deque>
#include <memory>

namespace NebrikCodeHighlight {

QColor CodePalette::color(TokenKind kind) const
{
    switch (kind) {
    case TokenKind::keyword: return keyword;
    case TokenKind::string: return string;
    case TokenKind::type: return type;
    case TokenKind::call: return call;
    case TokenKind::number: return number;
    case TokenKind::comment: return comment;
    case TokenKind::property: return property;
    case TokenKind::dotAccess: return dotAccess;
    case TokenKind::preprocessing: return preprocessing;
    }
    return plainText;
}

namespace {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}

}  // namespace

CodePalette CodePalette::light()
{
    return CodePalette{rgb(0.13, 0.13, 0.13), rgb(1, 1, 1),          rgb(0.61, 0.14, 0.58), rgb(0.77, 0.1, 0.09),
                       rgb(0.16, 0.4, 0.46),  rgb(0.16, 0.4, 0.46),  rgb(0.11, 0, 0.81),    rgb(0.36, 0.42, 0.47),
                       rgb(0.25, 0.43, 0.45), rgb(0.25, 0.43, 0.45), rgb(0.39, 0.22, 0.13)};
}

CodePalette CodePalette::dark()
{
    return CodePalette{rgb(0.66, 0.74, 0.74), rgb(0.098, 0.098, 0.098), rgb(0.91, 0.2, 0.54),  rgb(0.98, 0.39, 0.12),
                       rgb(0.51, 0.51, 0.79), rgb(0.2, 0.56, 0.9),      rgb(0.86, 0.44, 0.34), rgb(0.42, 0.54, 0.58),
                       rgb(0.13, 0.67, 0.62), rgb(0.57, 0.7, 0),        rgb(0.71, 0.54, 0)};
}

namespace CodeHighlighter {

namespace {

QMutex breadcrumbMutex;

Breadcrumb& breadcrumbSink()
{
    static Breadcrumb sink;
    return sink;
}

// Held while the sink runs, so that highlighting threads never write the
// breadcrumb at the same time.
void leaveBreadcrumb(const QString& text)
{
    QMutexLocker lock(&breadcrumbMutex);
    if (breadcrumbSink())
        breadcrumbSink()(text);
}

// Start offsets of the characters, followed by the text's length. Plain ASCII
// (the usual code) skips the grapheme rules: there only CR LF joins two units.
QList<qsizetype> characterBoundaries(QStringView text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    bool ascii = true;
    for (qsizetype i = 0; i < text.size() && ascii; ++i)
        ascii = units[i] < 0x80;
    if (!ascii)
        return Platform::UnicodeText::graphemeBoundaries(text);
    QList<qsizetype> bounds;
    bounds.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && units[i] == u'\n' && units[i - 1] == u'\r')
            continue;
        bounds.append(i);
    }
    bounds.append(text.size());
    return bounds;
}

qsizetype longestRun(QStringView text, const QList<qsizetype>& bounds)
{
    qsizetype current = 0;
    qsizetype longest = 0;
    enum class Segment { none, delimiters, words } segment = Segment::none;
    bool afterWhitespace = false;
    for (qsizetype k = 0; k + 1 < bounds.size(); ++k) {
        const qsizetype at = bounds[k];
        char32_t first = text[at].unicode();
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            first = QChar::surrogateToUcs4(text[at], text[at + 1]);
        if (Platform::UnicodeText::isWhitespaceOrNewline(first)) {
            ++current;
            afterWhitespace = true;
            continue;
        }
        const Segment kind = CodeTokenizer::isDelimiter(first) ? Segment::delimiters : Segment::words;
        if (afterWhitespace || segment == Segment::none || kind != segment) {
            longest = std::max(longest, current);
            current = 1;
            segment = kind;
            afterWhitespace = false;
        } else {
            ++current;
        }
    }
    return std::max(longest, current);
}

// The bookkeeping of highlighting threads; touched on the main thread only.
struct Request {
    QString code;
    bool isDark = false;
    QPointer<QObject> context;
    Completion completion;
};

struct Dispatcher {
    int running = 0;
    std::deque<Request> waiting;
};

Dispatcher& dispatcher()
{
    static Dispatcher d;
    return d;
}

void startNext();

void finish(const Request& request, std::optional<Highlighted> result)
{
    --dispatcher().running;
    if (request.context && request.completion)
        request.completion(std::move(result));
    startNext();
}

void start(Request request)
{
    ++dispatcher().running;
    auto shared = std::make_shared<Request>(std::move(request));
    QThread* thread = QThread::create([shared] {
        auto result = std::make_shared<std::optional<Highlighted>>(highlight(shared->code, shared->isDark));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [shared, result] { finish(*shared, std::move(*result)); },
            Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("app.nebrik.code-highlight"));
    thread->setStackSize(deepStackSize);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void startNext()
{
    Dispatcher& d = dispatcher();
    while (d.running < maxThreadsInFlight && !d.waiting.empty()) {
        Request next = std::move(d.waiting.front());
        d.waiting.pop_front();
        // A sticker closed while its request waited needs no thread.
        if (!next.context)
            continue;
        start(std::move(next));
    }
}

}  // namespace

void setBreadcrumb(Breadcrumb breadcrumb)
{
    QMutexLocker lock(&breadcrumbMutex);
    breadcrumbSink() = std::move(breadcrumb);
}

qsizetype longestSegmentRun(QStringView text)
{
    return longestRun(text, characterBoundaries(text));
}

std::optional<Highlighted> highlight(QStringView code, bool isDark)
{
    const QList<qsizetype> bounds = characterBoundaries(code);
    const qsizetype characters = bounds.size() - 1;
    if (characters > maxHighlightCharacters) {
        leaveBreadcrumb(QStringLiteral("highlight skipped (too long: %1 chars)").arg(characters));
        return std::nullopt;
    }
    const qsizetype run = longestRun(code, bounds);
    if (run > maxSegmentRunLength) {
        leaveBreadcrumb(QStringLiteral("highlight skipped (run %1)").arg(run));
        return std::nullopt;
    }
    leaveBreadcrumb(QStringLiteral("highlighting code chars=%1 longestRun=%2").arg(characters).arg(run));

    const CodePalette palette = isDark ? CodePalette::dark() : CodePalette::light();
    const QList<Token> tokens = CodeTokenizer::tokenize(code);
    Highlighted ranges;
    ranges.reserve(tokens.size() * 2 + 1);
    auto add = [&ranges](qsizetype start, qsizetype length, const QColor& color) {
        if (length <= 0)
            return;
        QTextCharFormat format;
        format.setForeground(color);
        ranges.append(QTextLayout::FormatRange{int(start), int(length), format});
    };
    qsizetype at = 0;
    for (const Token& token : tokens) {
        add(at, token.start - at, palette.plainText);
        add(token.start, token.length, palette.color(token.kind));
        at = token.start + token.length;
    }
    add(at, code.size() - at, palette.plainText);
    leaveBreadcrumb(QStringLiteral("highlighting code done"));
    return ranges;
}

void highlighted(const QString& code, bool isDark, QObject* context, Completion completion)
{
    dispatcher().waiting.push_back(Request{code, isDark, context, std::move(completion)});
    startNext();
}

int runningCount()
{
    return dispatcher().running;
}

int queuedCount()
{
    return int(dispatcher().waiting.size());
}

}  // namespace CodeHighlighter

}  // namespace NebrikCodeHighlight
