#pragma once
// The hook through which code stickers get their colours. The application
// installs its code highlighter here once at launch, before the first sticker;
// until then, and without one, code is shown uncoloured.
#include <QList>
#include <QObject>
#include <QString>
#include <QTextLayout>
#include <functional>
#include <optional>

namespace NebrikShared::PinnedCodeHighlighting {

// The coloured text: the formats over ranges of the code as given.
using Highlighted = QList<QTextLayout::FormatRange>;
// Called on the main thread with the result, or nothing when the code could not
// be coloured; may be called later, after the work ran elsewhere.
using Completion = std::function<void(std::optional<Highlighted>)>;
// The code, whether the appearance is dark, the asker (nothing is delivered once
// it is gone, and work not yet started for it is skipped) and where to deliver.
using Provider = std::function<void(const QString& code, bool isDark, QObject* context, Completion completion)>;

// Empty until set.
const Provider& provider();
void setProvider(Provider provider);

}  // namespace NebrikShared::PinnedCodeHighlighting
