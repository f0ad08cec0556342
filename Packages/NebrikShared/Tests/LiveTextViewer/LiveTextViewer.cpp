// A small program for the scenario tests: it shows an image at its own size with
// Live Text laid over it, as a sticker would, and says on standard output when
// the analysis is in and where each item lies, so that a test can drive it from
// outside with xdotool and read the clipboard with xclip.
//
//   stikto-live-text-viewer IMAGE
//       "ready N" once the analysis is shown, then one line per item:
//       "item word|code X Y WIDTH HEIGHT TEXT" in the window's pixels.
//   stikto-live-text-viewer --copy-all-text IMAGE
//       copies all the text of the image as a sticker's "copy all text" does,
//       but holds the recognised text back until a line "release" arrives on
//       standard input; then prints "copy: <result>" and stays up to serve
//       the clipboard. Every clipboard change it sees is printed as
//       "pasteboard changed <count>".
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/RecognizedTextCopy.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

using namespace NebrikShared;

namespace {

class ImageView : public QWidget {
public:
    explicit ImageView(QImage image) : m_image(std::move(image)) { setFixedSize(m_image.size()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Holds the recognised text back until the test releases it, so that the test
// can copy something else while "recognition" still runs.
class HeldRecognizer final : public NebrikCore::TextRecognizing {
public:
    void recognizeText(const QByteArray& data, QObject* context, TextCompletion completion) const override
    {
        m_inner.recognizeText(data, context, [this, completion](NebrikCore::OCROutcome outcome) {
            m_held = [completion, outcome] { completion(outcome); };
            say(QStringLiteral("recognised"));
        });
    }
    void recognizeLines(const QImage& image, QObject* context, LinesCompletion completion) const override
    {
        m_inner.recognizeLines(image, context, std::move(completion));
    }
    void release() const
    {
        if (m_held)
            std::exchange(m_held, nullptr)();
    }

private:
    VisionTextRecognizer m_inner;
    mutable std::function<void()> m_held;
};

QString resultName(RecognizedTextCopy::Result result)
{
    switch (result) {
    case RecognizedTextCopy::Result::copied: return QStringLiteral("copied");
    case RecognizedTextCopy::Result::nothingRecognized: return QStringLiteral("nothingRecognized");
    case RecognizedTextCopy::Result::failed: return QStringLiteral("failed");
    case RecognizedTextCopy::Result::pasteboardChanged: return QStringLiteral("pasteboardChanged");
    case RecognizedTextCopy::Result::refused: return QStringLiteral("refused");
    }
    return QString();
}

int copyAllText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray data = file.readAll();
    // The clipboard's change count follows the X server's notices; start counting.
    Platform::Pasteboard& pasteboard = Platform::Pasteboard::general();
    // Tests wait for this line before releasing, so a copy made elsewhere is
    // known to have been seen here, however slowly the X server's notice came.
    QObject::connect(&pasteboard, &Platform::Pasteboard::changed,
                     [](qint64 count) { say(QStringLiteral("pasteboard changed %1").arg(count)); });
    HeldRecognizer recognizer;
    QObject sticker;
    RecognizedTextCopy::copyAllText(recognizer, data, pasteboard, &sticker, [](RecognizedTextCopy::Result result) {
        say(QStringLiteral("copy: ") + resultName(result));
    });
    say(QStringLiteral("requested"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            return;
        }
        if (QByteArray(buffer, int(count)).contains("release")) {
            // Asking for the clipboard's types is a round trip to the X server,
            // after which every change it announced before has been received.
            pasteboard.types();
            QCoreApplication::processEvents();
            recognizer.release();
        }
    });
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--copy-all-text"))
        return copyAllText(args[1]);
    if (args.size() != 1)
        return 2;
    const QImage image(args[0]);
    if (image.isNull())
        return 2;

    ImageView view(image);
    view.setWindowTitle(QStringLiteral("Live Text viewer"));
    auto* overlay = new LiveTextOverlayView(&view, &Platform::Pasteboard::general());
    LiveTextImageAnalyzer analyzer(ImageAnalyzer::shared());
    view.show();
    analyzer.analyze(image, overlay->overlay(), [overlay] {
        LiveTextOverlay* model = overlay->overlay();
        // As the sticker does once an analysis is in: outline what can be taken.
        model->setHighlightsSelectableItems(true);
        say(QStringLiteral("ready %1").arg(model->items().size()));
        for (int i = 0; i < model->items().size(); ++i) {
            const LiveTextOverlay::Item& item = model->items()[i];
            const QRect rect = model->itemRect(i, overlay->imageArea().size()).toRect();
            say(QStringLiteral("item %1 %2 %3 %4 %5 %6")
                    .arg(item.kind == LiveTextOverlay::Item::Kind::code ? QStringLiteral("code")
                                                                        : QStringLiteral("word"))
                    .arg(rect.x())
                    .arg(rect.y())
                    .arg(rect.width())
                    .arg(rect.height())
                    .arg(item.text));
        }
    });
    return app.exec();
}
