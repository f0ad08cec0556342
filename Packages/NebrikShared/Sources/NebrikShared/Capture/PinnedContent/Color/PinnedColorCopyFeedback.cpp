#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorCopyFeedback.h"

#include <QPointer>

namespace NebrikShared {

PinnedColorCopyFeedback::PinnedColorCopyFeedback(Platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler)
{}

PinnedColorCopyFeedback::~PinnedColorCopyFeedback()
{
    m_clear.cancel();
}

void PinnedColorCopyFeedback::showCopied(int index)
{
    m_clear.cancel();
    m_copiedIndex = index;
    Q_EMIT changed();
    const QPointer<PinnedColorCopyFeedback> self(this);
    m_clear = m_scheduler.after(duration, [self] {
        if (!self)
            return;
        self->m_copiedIndex.reset();
        Q_EMIT self->changed();
    });
}

}  // namespace NebrikShared
