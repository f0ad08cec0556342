#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedFontSpecimenView.h"

#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedDocumentPage.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace NebrikShared {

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
    paintDocumentPage(painter, rect());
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

}  // namespace NebrikShared
