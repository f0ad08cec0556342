// A drag source for the scenario tests: a small window that starts a drag of
// one payload when pressed, so that xdotool can press, move and release as a
// person dragging from another program would. Debian offers no such tool.
//
//   stikto-drag-source --at X,Y (--file PATH... | --text TEXT | --url URL | --data MIME TEXT)
//
// --file may be given several times: the drag carries every file's URL.
// The window is override-redirect at X,Y (140 x 90), so its place is exact.
// Standard output, one line each: "ready" once shown, "dragging" when a drag
// starts, "action <name>" whenever the target's answer changes, and
// "finished <name>" when the drag ends (copy, move, link or ignore).
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

const char* actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    default: return "ignore";
    }
}

void say(const QByteArray& line)
{
    std::fputs(QByteArray(line + '\n').constData(), stdout);
    std::fflush(stdout);
}

class DragSource final : public QWidget {
public:
    DragSource(QString kind, QStringList values)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
        , m_kind(std::move(kind))
        , m_values(std::move(values))
    {
        resize(140, 90);
    }

protected:
    void showEvent(QShowEvent*) override { say("ready"); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(40, 110, 200));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_kind);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        if (m_kind == QLatin1String("file")) {
            QList<QUrl> urls;
            for (const QString& path : m_values)
                urls.append(QUrl::fromLocalFile(path));
            data->setUrls(urls);
        } else if (m_kind == QLatin1String("url"))
            data->setUrls({QUrl(m_values.value(0))});
        else if (m_kind == QLatin1String("text"))
            data->setText(m_values.value(0));
        else
            data->setData(m_values.value(0), m_values.value(1).toUtf8());
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, this,
                         [](Qt::DropAction action) { say(QByteArray("action ") + actionName(action)); });
        say("dragging");
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        say(QByteArray("finished ") + actionName(result));
    }

private:
    QString m_kind;
    QStringList m_values;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QPoint at(100, 300);
    QString kind;
    QStringList values;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--at") && i + 1 < args.size()) {
            const QStringList xy = args[++i].split(u',');
            at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        } else if (arg == QLatin1String("--data") && i + 2 < args.size()) {
            kind = QStringLiteral("data");
            values = {args[i + 1], args[i + 2]};
            i += 2;
        } else if (arg == QLatin1String("--file") && kind == QLatin1String("file") && i + 1 < args.size()) {
            values.append(args[++i]);
        } else if ((arg == QLatin1String("--file") || arg == QLatin1String("--text") ||
                    arg == QLatin1String("--url")) &&
                   i + 1 < args.size()) {
            kind = arg.mid(2);
            values = {args[++i]};
        }
    }
    if (kind.isEmpty()) {
        std::fputs("usage: stikto-drag-source --at X,Y (--file PATH... | --text TEXT | --url URL | --data MIME TEXT)\n",
                   stderr);
        return 2;
    }
    DragSource source(kind, values);
    source.move(at);
    source.show();
    return app.exec();
}
