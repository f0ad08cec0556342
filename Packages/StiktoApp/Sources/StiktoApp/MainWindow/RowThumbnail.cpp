#include "StiktoApp/MainWindow/RowThumbnail.h"

#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

namespace StiktoApp::RowThumbnails {

ThumbnailLoader standard()
{
    return [](const QString& path, QObject* context, std::function<void(const RowThumbnail&)> done) {
        const QPointer<QObject> guard(context);
        QThreadPool::globalInstance()->start([path, guard, done = std::move(done)] {
            namespace Access = NebrikShared::SecurityScopedFileAccess;
            const Access::Handle handle = Access::begin({path});
            const QList<QUrl> urls = handle.urls();
            const QString file = urls.isEmpty() ? path : urls.first().toLocalFile();
            RowThumbnail result = NebrikShared::QuickLookThumbnail::generateDetailed(file, maxPixel, scale);
            handle.stop();
            // Whether the asker lives is checked on the main thread, where it dies.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done, result = std::move(result)] {
                    if (guard)
                        done(result);
                },
                Qt::QueuedConnection);
        });
    };
}

}  // namespace StiktoApp::RowThumbnails
