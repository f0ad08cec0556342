#include "NebrikShared/Capture/PinnedContent/File/UI/PinnedFileView.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/FileMetadata.h"
#include "NebrikShared/Shared/System/FinderReveal.h"
#include "NebrikShared/Shared/System/QuickLookThumbnail.h"
#include "NebrikShared/Shared/UI/CardMaterial.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>

namespace NebrikShared {

namespace {

constexpr double kPreviewPoints = 512;

// The "doc" symbol of our own: a page with a folded corner.
QImage ownDocumentIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = side * 0.62, h = side * 0.8, x = (side - w) / 2, y = (side - h) / 2, fold = w * 0.3;
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - fold, y);
    page.lineTo(x + w, y + fold);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    painter.setPen(QPen(QColor(128, 128, 128), std::max(1.0, side / 40.0)));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(page);
    painter.drawLine(QPointF(x + w - fold, y), QPointF(x + w - fold, y + fold));
    painter.drawLine(QPointF(x + w - fold, y + fold), QPointF(x + w, y + fold));
    return image;
}

QImage iconImage(const QuickLookThumbnail::Result& result, int side)
{
    QIcon icon = QIcon::fromTheme(result.iconName);
    if (icon.isNull())
        icon = QIcon::fromTheme(result.genericIconName);
    if (!icon.isNull()) {
        const QImage image = icon.pixmap(side, side).toImage();
        if (!image.isNull())
            return image;
    }
    return ownDocumentIcon(side);
}

int linesNeeded(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QFont nameFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont factsFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

}  // namespace

PinnedFileView::PinnedFileView(QString path, PinnedContentSession& session, Callbacks callbacks, QWidget* parent)
    : PinnedCardView(session, std::move(callbacks), parent), m_path(std::move(path))
{
    setToolTip(L("sticker.hint.file"));
    openFile = [](const QString& file) { FinderReveal::open(file); };
    // The facts first (metadata only, at once), the preview when it is made.
    m_facts = FileMetadata::describe(m_path);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 2.0;
    QuickLookThumbnail::generateInBackground(m_path, kPreviewPoints, scale, this,
                                             [this](QuickLookThumbnail::Result result) {
                                                 m_previewIsIcon = result.image.isNull() || result.isFileIcon;
                                                 m_preview =
                                                     result.image.isNull() ? iconImage(result, 256) : result.image;
                                                 update();
                                                 Q_EMIT previewReady();
                                             });
}

QString PinnedFileView::displayedName(const QString& name, const QFont& font, double width)
{
    if (width <= 0 || linesNeeded(name, font, width) <= 2)
        return name;
    // Shorten in the middle until two lines hold it.
    const QFontMetricsF metrics(font);
    for (double budget = width * 2; budget > 0; budget -= 4) {
        const QString shortened = metrics.elidedText(name, Qt::ElideMiddle, budget);
        if (linesNeeded(shortened, font, width) <= 2)
            return shortened;
    }
    return metrics.elidedText(name, Qt::ElideMiddle, width);
}

void PinnedFileView::doubleClicked()
{
    if (openFile)
        openFile(m_path);
}

void PinnedFileView::paintCard(QPainter& painter)
{
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, PinnedImageAppearance::cornerRadius, PinnedImageAppearance::cornerRadius);
    painter.fillPath(shape, CardMaterial::background(palette()));
    painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
    painter.drawPath(shape);

    const QRectF content = QRectF(rect()).adjusted(16, 16, -16, -16);
    const QFont nameF = nameFont();
    const QFont factsF = factsFont();
    const QString name = displayedName(QFileInfo(m_path).fileName(), nameF, content.width());
    const int nameLines = std::min(2, linesNeeded(name, nameF, content.width()));
    const double nameHeight = QFontMetricsF(nameF).lineSpacing() * nameLines;
    const double factsHeight = m_facts ? QFontMetricsF(factsF).lineSpacing() + 3 : 0;
    const double textHeight = nameHeight + factsHeight;
    const QRectF previewArea(content.left(), content.top(), content.width(),
                             std::max(0.0, content.height() - textHeight - 12));

    // The preview, scaled to fit with its aspect kept; the symbol until it comes.
    const QImage preview = m_preview.isNull() ? ownDocumentIcon(256) : m_preview;
    QRectF target = previewArea;
    if (m_preview.isNull())
        target = previewArea.adjusted(24, 24, -24, -24);
    if (target.width() > 0 && target.height() > 0 && !preview.isNull()) {
        const QSizeF fitted = QSizeF(preview.size()).scaled(target.size(), Qt::KeepAspectRatio);
        const QRectF drawn(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(drawn, preview);
    }

    double y = previewArea.bottom() + 12;
    painter.setFont(nameF);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption wrap(Qt::AlignHCenter | Qt::AlignTop);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(content.left(), y, content.width(), nameHeight), name, wrap);
    y += nameHeight + 3;
    if (m_facts) {
        painter.setFont(factsF);
        QColor secondary = palette().color(QPalette::WindowText);
        secondary.setAlphaF(0.6f);
        painter.setPen(secondary);
        const QString facts = QFontMetricsF(factsF).elidedText(*m_facts, Qt::ElideRight, content.width());
        painter.drawText(QRectF(content.left(), y, content.width(), factsHeight), Qt::AlignHCenter | Qt::AlignTop,
                         facts);
    }
}

}  // namespace NebrikShared
