#include "NebrikShared/Presentation/PresentationToolbarPorts.h"

#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared::PresentationToolbarCaptions {

namespace {
QString keys(const QString& text)
{
    return QStringLiteral(" (") + text + QLatin1Char(')');
}
const QString hintJoin = QStringLiteral(" · ");
}  // namespace

QString tool(LiveAnnotationTool tool)
{
    QString caption = L(LiveAnnotationTools::titleKey(tool)) + keys(LiveAnnotationTools::shortcutKey(tool).toUpper());
    if (LiveAnnotationTools::presentationTools().indexOf(tool) < 8)
        caption += hintJoin + L(QStringLiteral("present.bar.sizeHint"));
    else if (tool == LiveAnnotationTool::eraser)
        caption += hintJoin + L(QStringLiteral("present.bar.eraserHint"));
    return caption;
}

QString undo()
{
    return L(QStringLiteral("record.bar.annotateUndo")) + keys(ShortcutText::of(Qt::CTRL | Qt::Key_Z));
}

QString backdrop()
{
    return L(QStringLiteral("present.bar.board"));
}

QString magnifier()
{
    return L(QStringLiteral("present.bar.magnifier")) + keys(QStringLiteral("Z"));
}

QString effects(const BuildTarget& target)
{
    return L(QStringLiteral("present.bar.effects")) +
           keys(QStringLiteral("1–") + QString::number(PresentationEffects::offered(target).size()));
}

QString snapshot()
{
    return L(QStringLiteral("present.menu.snapshot")) +
           keys(ShortcutText::of(Qt::CTRL | Qt::Key_S) + QStringLiteral(" / ") +
                ShortcutText::of(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

QString exit(const std::optional<QString>& hotkey)
{
    const QString text = L(QStringLiteral("present.bar.exit"));
    return hotkey && !hotkey->isEmpty() ? text + keys(*hotkey) : text;
}

QString modeLabel(bool drawing)
{
    return L(drawing ? QStringLiteral("present.mode.annotating") : QStringLiteral("present.mode.passthrough"));
}

QString modeTooltip(bool drawing)
{
    return L(drawing ? QStringLiteral("present.bar.mode.annotating") : QStringLiteral("present.bar.mode.passthrough"));
}

}  // namespace NebrikShared::PresentationToolbarCaptions
