// A small program that hosts a sticker manager on a desktop and takes commands
// on standard input, one per line, so that scenario tests drive stickers from
// outside and check them as other programs see them (xprop, xwininfo, xdotool).
//
//   pin [key] PATH...   one action: the i-th file cascades by i × 28 points and
//                       only the last takes key focus (with "key")
//   restore PATH        as the board restores: no key focus
//   note TEXT           a text sticker with key focus
//   code TEXT           a code sticker (coloured by the code highlighter)
//   colors TEXT         a colour sticker of the colours written in the text
//   file PATH           a file card for the file
//   link URL            a link sticker with key focus
//   document PATH       a document sticker with key focus
//   hide ID | show ID | close ID | reveal ID
//   copy-text ID        the sticker's "copy all text" (recognition runs on)
//   live-text ID        once the sticker's selectable words show, one line
//                       "word X Y W H TEXT" for each (its box on the screen),
//                       then "ok"
//   appearance dark|light   the program's palette
//   quit
//
// Each pinned sticker answers "pinned <UUID> <X window id>" once its window is
// shown and has drawn (a link, or a document shown as a web page, once its page
// is in place); every other command answers "ok", or "error <reason>".
#include "NebrikCodeHighlight/CodeHighlighter.h"
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorParser.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedDocumentView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedCodeHighlighting.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayLookup.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"
#include "Platform/Appearance/SystemColorScheme.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Heavy/HeavyModules.h"
#include "Platform/System/GraphicsDrivers.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

using namespace NebrikShared;

namespace {

void reply(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Answers for a pinned sticker once its window has drawn. The window's id is
// read then: a sticker whose content becomes a web page gets a new native window
// when the page arrives (Qt gives the window a surface the page can draw into),
// so such a sticker is reported only once its page is in place.
class ShownReporter final : public QObject {
public:
    ShownReporter(QWidget* panel, QString id, bool awaitsPage)
        : QObject(panel), m_panel(panel), m_id(std::move(id)), m_armed(!awaitsPage)
    {
        panel->installEventFilter(this);
        // A web page covers its content view whole, so that only the page's own
        // widget is painted.
        if (QWidget* content = static_cast<PinnedImagePanel*>(panel)->contentView()) {
            content->installEventFilter(this);
            for (QWidget* child : content->findChildren<QWidget*>())
                child->installEventFilter(this);
        }
        if (awaitsPage)
            Platform::HeavyModules::whenLoaded(Platform::HeavyModules::kWebModule, this, [this] { awaitPage(0); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_armed && !m_reported) {
            m_reported = true;
            // After the paint has reached the window.
            QMetaObject::invokeMethod(
                this, [this] { report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // The sticker's own request for the module may be answered after ours:
    // looks every 20 ms, for up to a minute. Without the module the card stays.
    void awaitPage(int attempt)
    {
        const bool hasPage = Platform::HeavyModules::web() && [this] {
            for (QWidget* child : m_panel->findChildren<QWidget*>())
                if (child->inherits("QWebEngineView"))
                    return true;
            return false;
        }();
        if (!hasPage && Platform::HeavyModules::web() && attempt < 3000) {
            QTimer::singleShot(20, this, [this, attempt] { awaitPage(attempt + 1); });
            return;
        }
        m_armed = true;
        if (m_panel->isVisible())
            m_panel->update();
        if (!m_reported)
            for (QWidget* child : m_panel->findChildren<QWidget*>())
                child->installEventFilter(this);
    }

    void report() { reply(QStringLiteral("pinned %1 %2").arg(m_id).arg(quint64(m_panel->winId()))); }

    QWidget* m_panel;
    QString m_id;
    bool m_armed;
    bool m_reported = false;
};

class Host {
public:
    // The stickers' defaults and clock, from main.
    Host(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler)
        : manager(PinnedStickerEnvironment::standard(defaults, scheduler))
    {}

    void handle(const QString& line)
    {
        QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            return;
        const QString command = words.takeFirst();
        if (command == QLatin1String("quit")) {
            QApplication::quit();
            return;
        }
        if (command == QLatin1String("pin") || command == QLatin1String("restore")) {
            const bool key =
                command == QLatin1String("pin") && !words.isEmpty() && words.first() == QLatin1String("key");
            if (key)
                words.removeFirst();
            QList<PinnedContentPayload> payloads;
            for (const QString& path : words) {
                if (auto payload = PinnedContentPayloadResolver::payloadForSingleFilePath(path))
                    payloads.append(*payload);
                else
                    return reply(QStringLiteral("error cannot pin ") + path);
            }
            for (qsizetype i = 0; i < payloads.size(); ++i)
                pin(payloads[i], {.allowsInitialKey = key && i == payloads.size() - 1,
                                  .cascadeOffset = PinnedImageManager::cascadeStep * double(i)});
            return;
        }
        if (command == QLatin1String("appearance")) {
            const bool dark = words.value(0) == QLatin1String("dark");
            QApplication::setPalette(Platform::SystemColorScheme::palette(
                dark ? Platform::SystemColorScheme::Scheme::dark : Platform::SystemColorScheme::Scheme::light));
            return reply(QStringLiteral("ok"));
        }
        if (command == QLatin1String("note"))
            return pin(PinnedTextPayload{line.section(u' ', 1), QStringLiteral("Note"), false},
                       {.allowsInitialKey = true});
        // Lines carry no newlines: "\n" in the text stands for one.
        if (command == QLatin1String("code"))
            return pin(PinnedTextPayload{line.section(u' ', 1).replace(QStringLiteral("\\n"), QStringLiteral("\n")),
                                         QStringLiteral("Code"), true},
                       {.allowsInitialKey = true});
        if (command == QLatin1String("colors"))
            return pin(PinnedColorPayload{PinnedColorParser::parse(line.section(u' ', 1))}, {.allowsInitialKey = true});
        if (command == QLatin1String("file"))
            return pin(PinnedFilePayload{line.section(u' ', 1)}, {.allowsInitialKey = true});
        if (command == QLatin1String("link"))
            return pin(PinnedLinkPayload{QUrl(words.value(0)), words.value(0)}, {.allowsInitialKey = true});
        if (command == QLatin1String("document"))
            return pin(PinnedDocumentPayload{line.section(u' ', 1)}, {.allowsInitialKey = true});
        const QUuid id(words.value(0));
        if (!manager.controller(id))
            return reply(QStringLiteral("error no sticker ") + words.value(0));
        if (command == QLatin1String("hide"))
            manager.hideSticker(id);
        else if (command == QLatin1String("show"))
            manager.showSticker(id);
        else if (command == QLatin1String("close"))
            manager.closeSticker(id);
        else if (command == QLatin1String("reveal"))
            manager.revealSticker(id);
        else if (command == QLatin1String("copy-text"))
            manager.controller(id)->copyAllPinnedImageText();
        else if (command == QLatin1String("live-text"))
            return reportLiveText(static_cast<PinnedImagePanel*>(manager.controller(id)->window()), 0);
        else
            return reply(QStringLiteral("error unknown command ") + command);
        reply(QStringLiteral("ok"));
    }

private:
    // Looks every 100 ms, for up to two minutes: recognition on a busy machine.
    void reportLiveText(QPointer<PinnedImagePanel> panel, int attempt)
    {
        LiveTextOverlayView* view = panel ? LiveTextOverlayLookup::first(panel->contentView()) : nullptr;
        if (!view || !view->isVisible() || view->overlay()->items().isEmpty()) {
            if (!panel || attempt >= 1200)
                return reply(QStringLiteral("error no words"));
            QTimer::singleShot(100, [this, panel, attempt] { reportLiveText(panel, attempt + 1); });
            return;
        }
        const QRectF area = view->imageArea();
        const auto& items = view->overlay()->items();
        for (int i = 0; i < items.size(); ++i) {
            const QRectF box = view->overlay()->itemRect(i, area.size()).translated(area.topLeft());
            const QPoint topLeft = view->mapToGlobal(box.topLeft().toPoint());
            reply(QStringLiteral("word %1 %2 %3 %4 %5")
                      .arg(topLeft.x())
                      .arg(topLeft.y())
                      .arg(qRound(box.width()))
                      .arg(qRound(box.height()))
                      .arg(items[i].text));
        }
        reply(QStringLiteral("ok"));
    }

    void pin(const PinnedContentPayload& payload, const PinnedImageManager::PinOptions& options)
    {
        const QUuid id = manager.pin(payload, options);
        auto* panel = static_cast<PinnedImagePanel*>(manager.controller(id)->window());
        const auto* document = std::get_if<PinnedDocumentPayload>(&payload.value);
        const bool awaitsPage =
            std::holds_alternative<PinnedLinkPayload>(payload.value) ||
            (document && PinnedDocumentView::presentation(document->path) == PinnedDocumentView::Presentation::webPage);
        new ShownReporter(panel, id.toString(QUuid::WithoutBraces).toUpper(), awaitsPage);
    }

    PinnedImageManager manager;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PinnedCodeHighlighting::setProvider(
        [](const QString& code, bool isDark, QObject* context, PinnedCodeHighlighting::Completion done) {
            NebrikCodeHighlight::CodeHighlighter::highlighted(code, isDark, context, std::move(done));
        });
    // As the program does: closing a dialog (the save panel) is no reason to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // The test desktop's user defaults and the real clock, as the program's root hands them.
    Platform::SystemScheduler scheduler;
    Host host(Platform::UserDefaults::standard(), scheduler);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, count);
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(newline)).trimmed();
            pending.remove(0, newline + 1);
            host.handle(line);
        }
    });
    const int status = app.exec();
#ifdef STIKTO_SANITIZED
    Platform::GraphicsDrivers::keepLoadedUntilExit();
#endif
    return status;
}
