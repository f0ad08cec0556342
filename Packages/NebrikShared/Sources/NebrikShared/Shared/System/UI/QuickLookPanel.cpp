#include "NebrikShared/Shared/System/UI/QuickLookPanel.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Heavy/HeavyModules.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QStackedLayout>

namespace NebrikShared {

namespace {

// The start of a text file is enough for a preview.
constexpr qint64 kMaxTextBytes = 1024 * 1024;
// Pictures larger than this are scaled down while they are read.
constexpr int kMaxPicturePixels = 4096;

QImage readPicture(const QString& path, const QMimeType& mime)
{
    if (!mime.name().startsWith(u"image/"))
        return QImage();
    const auto handle = Platform::RegularFile::open(path);
    if (!handle)
        return QImage();
    QFile file;
    if (!file.open(handle->fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return QImage();
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPicturePixels || size.height() > kMaxPicturePixels))
        reader.setScaledSize(size.scaled(kMaxPicturePixels, kMaxPicturePixels, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

QuickLookPanel::QuickLookPanel(QWidget* parent) : QWidget(parent, Qt::Window)
{
    resize(720, 540);
    m_stack = new QStackedLayout(this);
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setMinimumSize(1, 1);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setWordWrap(true);
    m_stack->addWidget(m_pictureLabel);
    m_stack->addWidget(m_text);
    m_stack->addWidget(m_nameLabel);
}

void QuickLookPanel::present(const QList<QuickLookItem>& items)
{
    m_items = items;
    showItem(0);
    show();
    raise();
    activateWindow();
}

void QuickLookPanel::showItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_index = index;
    const QString path = m_items[index].url.toLocalFile();
    setWindowTitle(QFileInfo(path).fileName());
    const QMimeType mime = Platform::RegularFile::isRegularFile(path)
                               ? QMimeDatabase().mimeTypeForFileNameAndData(
                                     path, Platform::RegularFile::readPrefix(path, 4096).value_or(QByteArray()))
                               : QMimeType();
    delete m_pdfView;
    m_pdfView = mime.isValid() && mime.inherits(QStringLiteral("application/pdf")) ? makePdfView(path) : nullptr;
    if (m_pdfView) {
        m_picture = QImage();
        m_stack->addWidget(m_pdfView);
        m_stack->setCurrentWidget(m_pdfView);
        return;
    }
    m_picture = mime.isValid() ? readPicture(path, mime) : QImage();
    if (!m_picture.isNull()) {
        m_stack->setCurrentWidget(m_pictureLabel);
        fitPicture();
        return;
    }
    if (mime.isValid() && mime.inherits(QStringLiteral("text/plain"))) {
        const QByteArray bytes = Platform::RegularFile::readPrefix(path, kMaxTextBytes).value_or(QByteArray());
        m_text->setPlainText(QString::fromUtf8(bytes));
        m_stack->setCurrentWidget(m_text);
        return;
    }
    m_nameLabel->setText(QFileInfo(path).fileName());
    m_stack->setCurrentWidget(m_nameLabel);
}

QWidget* QuickLookPanel::makePdfView(const QString& path)
{
    Platform::PdfModule* module = Platform::HeavyModules::pdf();
    const auto handle = Platform::RegularFile::open(path);
    if (!module || !handle)
        return nullptr;
    // The document opens a descriptor of its own, so the handle may close after.
    QWidget* view = module->createView(handle->procPath(), this);
    if (module->pageCount(view) < 1) {
        delete view;
        return nullptr;
    }
    // The arrows and the space bar stay the window's; the wheel still scrolls.
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

void QuickLookPanel::fitPicture()
{
    if (m_picture.isNull())
        return;
    const QSize room = m_pictureLabel->size().boundedTo(m_picture.size());
    m_pictureLabel->setPixmap(QPixmap::fromImage(
        m_picture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void QuickLookPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space: orderOut(); return;
    case Qt::Key_Left: showItem(m_index - 1); return;
    case Qt::Key_Right: showItem(m_index + 1); return;
    default: QWidget::keyPressEvent(event);
    }
}

void QuickLookPanel::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    m_items.clear();
    m_picture = QImage();
    delete m_pdfView;
    if (onClosed)
        onClosed();
}

void QuickLookPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPicture();
}

}  // namespace NebrikShared
