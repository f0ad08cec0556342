#include "StiktoApp/AppLifecycle/CodeHighlightingInstaller.h"

#include "NebrikCodeHighlight/CodeHighlighter.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedCodeHighlighting.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"

namespace StiktoApp {

void installCodeHighlighting()
{
    namespace CH = NebrikCodeHighlight::CodeHighlighter;
    CH::setBreadcrumb([](const QString& text) { NebrikShared::LaunchDiagnostics::breadcrumb(text); });
    NebrikShared::PinnedCodeHighlighting::setProvider(
        [](const QString& code, bool isDark, QObject* context, NebrikShared::PinnedCodeHighlighting::Completion done) {
            CH::highlighted(code, isDark, context, std::move(done));
        });
}

}  // namespace StiktoApp
