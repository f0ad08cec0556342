#pragma once
// The program's sticker windows as other programs see them on the test desktop.
#include "TestSupport/TestSupport.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace StickerWindows {

struct StickerWindow {
    QString window;
    QString id;
};

// The program's sticker windows as other programs see them: top-level windows
// of the program that carry a sticker id and are mapped.
inline QList<StickerWindow> stickerWindows()
{
    QList<StickerWindow> out;
    const QString tree = QString::fromUtf8(TestSupport::run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out);
    static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"stikto\" \"Stikto\"\\)"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression id(QStringLiteral("_STIKTO_STICKER_ID\\(UTF8_STRING\\) = \"([0-9A-F-]+)\""));
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QString window = it.next().captured(1);
        const QRegularExpressionMatch found = id.match(
            QString::fromUtf8(TestSupport::run(QStringLiteral("xprop"), {"-id", window, "_STIKTO_STICKER_ID"}).out));
        if (!found.hasMatch())
            continue;
        if (!TestSupport::run(QStringLiteral("xwininfo"), {"-id", window}).out.contains("Map State: IsViewable"))
            continue;
        out.append({window, found.captured(1)});
    }
    return out;
}

}  // namespace StickerWindows
