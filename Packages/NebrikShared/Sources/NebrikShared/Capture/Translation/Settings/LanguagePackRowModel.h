#pragma once
// The state of one direction of a language pair of the on-device engine, as
// its settings row shows it: checking, installed, downloadable (a package
// would install it), unsupported, or failed (the last install did not end
// with the pair installed). The row checks when it gets a pair and again after
// a download; an answer for a pair it no longer shows is dropped. Without
// apertium every check ends unsupported at once. Main thread only.
#include "NebrikShared/Capture/Translation/Settings/TranslationSettingsServices.h"

#include <QObject>
#include <QString>

namespace NebrikShared {

class LanguagePackRowModel : public QObject {
    Q_OBJECT
public:
    enum class Status { checking, installed, downloadable, unsupported, failed };

    explicit LanguagePackRowModel(TranslationSettingsServices services, QObject* parent = nullptr);

    const QString& source() const { return m_source; }
    const QString& target() const { return m_target; }
    // A new pair checks again; the same pair does nothing.
    void setPair(const QString& source, const QString& target);

    Status status() const { return m_status; }
    bool isDownloading() const { return m_downloading; }
    // The row's title and status text.
    QString title() const;
    QString description() const;
    static QString statusKey(Status status);

    void refresh();
    // Opens the install window for the pair; checks again when it ends.
    void download();

Q_SIGNALS:
    void changed();

private:
    void setStatus(Status status);

    TranslationSettingsServices m_services;
    QString m_source;
    QString m_target;
    Status m_status = Status::checking;
    bool m_downloading = false;
    quint64 m_checkNumber = 0;
};

}  // namespace NebrikShared
