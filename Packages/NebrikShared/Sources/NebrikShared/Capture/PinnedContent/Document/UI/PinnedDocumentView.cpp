#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedDocumentView.h"

#include "NebrikShared/Capture/PinnedContent/Document/OfficePreviewImage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Heavy/HeavyModules.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

QString extensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

bool isWebPage(const QString& extension)
{
    return extension == u"html" || extension == u"htm" || extension == u"xhtml";
}

bool isFont(const QString& extension)
{
    return extension == u"ttf" || extension == u"otf" || extension == u"ttc";
}

void paintPage(QPainter& painter, const QRect& rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(page, Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 31), 1));
    painter.drawPath(page);
}

}  // namespace

PinnedDocumentView::Presentation PinnedDocumentView::presentation(const QString& path)
{
    const QString extension = extensionOf(path);
    if (isWebPage(extension))
        return Presentation::webPage;
    if (isFont(extension))
        return Presentation::fontSpecimen;
    if (!OfficePreviewImage::entryNames(extension).isEmpty() && !OfficePreviewImage::preview(path).isNull())
        return Presentation::previewImage;
    return Presentation::card;
}

QWidget* PinnedDocumentView::makeContent(const QString& path)
{
    const QString extension = extensionOf(path);
    if (isWebPage(extension)) {
        if (Platform::WebModule* module = Platform::HeavyModules::web())
            return module->createLocalDocumentView(path, nullptr);
        return nullptr;
    }
    if (isFont(extension))
        return new PinnedFontSpecimenView(path);
    if (!OfficePreviewImage::entryNames(extension).isEmpty())
        if (QImage image = OfficePreviewImage::preview(path); !image.isNull())
            return new PinnedPreviewImageView(std::move(image));
    return nullptr;
}

PinnedDocumentView::PinnedDocumentView(QWidget* content, PinnedImageSessionController& session, Callbacks callbacks,
                                       QWidget* parent)
    : PinnedBrowseStickerView(content, L("sticker.hint.pdf"), session, std::move(callbacks), parent)
{}

PinnedFontSpecimenView::PinnedFontSpecimenView(const QString& path, QWidget* parent)
    : QWidget(parent), m_fileName(QFileInfo(path).fileName())
{
    m_fontId = QFontDatabase::addApplicationFont(path);
    if (m_fontId >= 0)
        m_family = QFontDatabase::applicationFontFamilies(m_fontId).value(0);
}

PinnedFontSpecimenView::~PinnedFontSpecimenView()
{
    if (m_fontId >= 0)
        QFontDatabase::removeApplicationFont(m_fontId);
}

void PinnedFontSpecimenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPage(painter, rect());
    painter.setPen(QColor(30, 30, 30));
    const QRect area = rect().adjusted(24, 20, -24, -20);
    QFont label = font();
    label.setPixelSize(12);
    painter.setFont(label);
    const QString heading = m_family.isEmpty() ? m_fileName : m_family;
    painter.drawText(area, Qt::AlignTop | Qt::AlignLeft, heading);
    if (m_family.isEmpty())
        return;
    QFont face(m_family);
    int y = area.top() + 28;
    const struct {
        int size;
        QString text;
    } lines[] = {
        {44, QStringLiteral("Aa Bb Cc")},
        {22, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")},
        {22, QStringLiteral("abcdefghijklmnopqrstuvwxyz")},
        {22, QStringLiteral("0123456789 .,;:!?&@")},
        {16, QStringLiteral("The quick brown fox jumps over the lazy dog.")},
        {12, QStringLiteral("The quick brown fox jumps over the lazy dog.")},
    };
    for (const auto& line : lines) {
        face.setPixelSize(line.size);
        painter.setFont(face);
        const int height = QFontMetrics(face).height();
        if (y + height > area.bottom())
            break;
        painter.drawText(QRect(area.left(), y, area.width(), height), Qt::AlignLeft | Qt::AlignVCenter, line.text);
        y += height + 8;
    }
}

PinnedPreviewImageView::PinnedPreviewImageView(QImage image, QWidget* parent)
    : QWidget(parent), m_image(std::move(image))
{}

void PinnedPreviewImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPage(painter, rect());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = rect().adjusted(12, 12, -12, -12);
    const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, m_image);
}

}  // namespace NebrikShared
