#include "TestSupport/RecognitionFixtures.h"

#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace TestSupport::RecognitionFixtures {

bool renderText(const QString& path, const QSize& size, const QList<TextLine>& lines, int pointSize,
                const QString& background)
{
    QStringList args{QStringLiteral("-size"),
                     QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                     QStringLiteral("xc:") + background,
                     QStringLiteral("-font"),
                     QStringLiteral("DejaVu-Sans"),
                     QStringLiteral("-pointsize"),
                     QString::number(pointSize),
                     QStringLiteral("-fill"),
                     QStringLiteral("black")};
    for (const TextLine& line : lines)
        args << QStringLiteral("-annotate") << QStringLiteral("+%1+%2").arg(line.origin.x()).arg(line.origin.y())
             << line.text;
    // No density: the engines estimate the resolution from the text itself.
    args << QStringLiteral("PNG32:") + path;
    const ProcessResult result = run(QStringLiteral("convert"), args, helperTimeoutMs);
    return result.finished && result.exitCode == 0 && QFile::exists(path);
}

bool renderQRCode(const QString& path, const QByteArray& payload, bool binary, int moduleSize)
{
    QStringList args{QStringLiteral("-o"), path,
                     QStringLiteral("-s"), QString::number(moduleSize),
                     QStringLiteral("-m"), QStringLiteral("4")};
    if (binary)
        args << QStringLiteral("-8");
    // From standard input: the payload may hold any byte.
    const ProcessResult result = run(QStringLiteral("qrencode"), args, helperTimeoutMs, payload);
    return result.finished && result.exitCode == 0 && QFile::exists(path);
}

bool composite(const QString& base, const QString& overlay, const QPoint& at, const QString& out)
{
    const ProcessResult result =
        run(QStringLiteral("convert"),
            {base, overlay, QStringLiteral("-geometry"), QStringLiteral("+%1+%2").arg(at.x()).arg(at.y()),
             QStringLiteral("-composite"), QStringLiteral("PNG32:") + out},
            helperTimeoutMs);
    return result.finished && result.exitCode == 0 && QFile::exists(out);
}

QStringList lowerWords(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.toLower().split(space, Qt::SkipEmptyParts);
}

}  // namespace TestSupport::RecognitionFixtures
