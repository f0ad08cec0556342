// Copying an image's recognised text: what is written, and that a result which
// arrives after the user copied something else leaves the pasteboard alone.
#include "NebrikShared/Shared/TextRecognition/RecognizedTextCopy.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikCore::OCROutcome;
using NebrikCore::RecognizedLine;
using Result = RecognizedTextCopy::Result;

namespace {

// A recogniser that answers when the test says.
class ManualRecognizer final : public NebrikCore::TextRecognizing {
public:
    void recognizeText(const QByteArray& data, QObject*, TextCompletion completion) const override
    {
        requests.append(data);
        pending = std::move(completion);
    }
    void recognizeLines(const QImage&, QObject*, LinesCompletion) const override {}
    void answer(OCROutcome outcome) const { std::exchange(pending, nullptr)(std::move(outcome)); }

    mutable QList<QByteArray> requests;
    mutable TextCompletion pending;
};

QString plainText(Platform::Pasteboard& board)
{
    for (const Platform::PasteboardRepresentation& rep : board.representations()) {
        if (rep.mimeType == QLatin1String("text/plain"))
            return QString::fromUtf8(rep.data);
    }
    return QString();
}

struct CopyCase {
    const char* name;
    OCROutcome outcome;
    bool userCopiesMeanwhile;
    Result result;
    QString onPasteboard;
};
using TestSupport::PrintTo;

class CopyAllText : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyAllText, WritesTrimmedTextOnlyOverAnUnchangedPasteboard)
{
    const CopyCase& c = GetParam();
    Platform::Pasteboard& board = Platform::Pasteboard::withName(QStringLiteral("recognised-text-copy"));
    board.clearContents();
    board.write({{QStringLiteral("text/plain"), "before"}});
    ManualRecognizer recognizer;
    std::optional<Result> result;
    QObject sticker;
    RecognizedTextCopy::copyAllText(recognizer, "image bytes", board, &sticker, [&](Result r) { result = r; });
    ASSERT_EQ(recognizer.requests, QList<QByteArray>{"image bytes"});
    EXPECT_FALSE(result.has_value());
    if (c.userCopiesMeanwhile) {
        board.clearContents();
        board.write({{QStringLiteral("text/plain"), "copied by the user"}});
    }
    recognizer.answer(c.outcome);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(plainText(board), c.onPasteboard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyAllText,
    ::testing::Values(CopyCase{.name = "Copied",
                               .outcome = OCROutcome::recognized(" \n Total: 42 EUR\nThank you \n"),
                               .userCopiesMeanwhile = false,
                               .result = Result::copied,
                               .onPasteboard = "Total: 42 EUR\nThank you"},
                      CopyCase{.name = "OnlyWhiteSpace",
                               .outcome = OCROutcome::recognized(" \n\t"),
                               .userCopiesMeanwhile = false,
                               .result = Result::nothingRecognized,
                               .onPasteboard = "before"},
                      CopyCase{.name = "Failed",
                               .outcome = OCROutcome::failed(),
                               .userCopiesMeanwhile = false,
                               .result = Result::failed,
                               .onPasteboard = "before"},
                      CopyCase{.name = "UserCopiedMeanwhile",
                               .outcome = OCROutcome::recognized("Total: 42 EUR"),
                               .userCopiesMeanwhile = true,
                               .result = Result::pasteboardChanged,
                               .onPasteboard = "copied by the user"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
