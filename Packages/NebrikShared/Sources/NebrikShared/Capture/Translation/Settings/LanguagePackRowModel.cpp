#include "NebrikShared/Capture/Translation/Settings/LanguagePackRowModel.h"

#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QPointer>

namespace NebrikShared {

LanguagePackRowModel::LanguagePackRowModel(TranslationSettingsServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{}

void LanguagePackRowModel::setPair(const QString& source, const QString& target)
{
    if (source == m_source && target == m_target && m_checkNumber > 0)
        return;
    m_source = source;
    m_target = target;
    refresh();
}

QString LanguagePackRowModel::title() const
{
    return L(QStringLiteral("translate.pack"), LanguageDisplayName::of(m_source), LanguageDisplayName::of(m_target));
}

QString LanguagePackRowModel::statusKey(Status status)
{
    switch (status) {
    case Status::checking: return QStringLiteral("translate.pack.checking");
    case Status::installed: return QStringLiteral("translate.pack.installed");
    case Status::downloadable: return QStringLiteral("translate.pack.downloadable");
    case Status::unsupported: return QStringLiteral("translate.pack.unsupported");
    case Status::failed: return QStringLiteral("translate.pack.failed");
    }
    return {};
}

QString LanguagePackRowModel::description() const
{
    return L(statusKey(m_status));
}

void LanguagePackRowModel::setStatus(Status status)
{
    m_status = status;
    Q_EMIT changed();
}

void LanguagePackRowModel::refresh()
{
    const quint64 number = ++m_checkNumber;
    if (!m_services.onDeviceAvailable || !m_services.onDeviceAvailable() || !m_services.packStatus) {
        setStatus(Status::unsupported);
        return;
    }
    setStatus(Status::checking);
    QPointer<LanguagePackRowModel> self(this);
    m_services.packStatus(m_source, m_target, [self, number](AppleTranslationPacks::Status found) {
        // A check for a pair the row no longer shows (or an older check of this
        // pair) is dropped: the row shows its current pair's state.
        if (!self || number != self->m_checkNumber)
            return;
        switch (found) {
        case AppleTranslationPacks::Status::installed: self->setStatus(Status::installed); break;
        case AppleTranslationPacks::Status::downloadable: self->setStatus(Status::downloadable); break;
        case AppleTranslationPacks::Status::unsupported: self->setStatus(Status::unsupported); break;
        }
    });
}

void LanguagePackRowModel::download()
{
    if (m_downloading || !m_services.downloadPack || !m_services.onDeviceAvailable || !m_services.onDeviceAvailable())
        return;
    m_downloading = true;
    Q_EMIT changed();
    QPointer<LanguagePackRowModel> self(this);
    const QString source = m_source;
    const QString target = m_target;
    m_services.downloadPack(source, target, [self, source, target](bool installed) {
        if (!self)
            return;
        self->m_downloading = false;
        // The row shows another pair by now: it checked that one already.
        if (source != self->m_source || target != self->m_target) {
            Q_EMIT self->changed();
            return;
        }
        if (installed)
            self->refresh();
        else
            self->setStatus(Status::failed);
    });
}

}  // namespace NebrikShared
