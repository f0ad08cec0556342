// The engine contract: requests, results and errors as values, and the
// streaming form of an engine that cannot stream.
#include "NebrikCore/Translation/TranslationProviding.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace NebrikCore;
using Error = TranslationError;

// An engine that implements only the plain form.
class UppercasingEngine : public TranslationProviding {
public:
    QString id() const override { return "upper"; }
    QString displayName() const override { return "Upper"; }
    QList<TranslationResult> translate(const QList<TranslationRequest>& requests, const std::optional<QString>& source,
                                       const QString& target, std::stop_token cancel) override
    {
        if (cancel.stop_requested())
            throw TranslationFailure(Error{Error::Cancelled{}});
        QList<TranslationResult> results;
        for (const TranslationRequest& r : requests)
            results.append({r.id, r.text, r.text.toUpper(), source, target});
        return results;
    }
};

TEST(TranslationProviding, TheStreamingFormOfAPlainEngineGivesThePlainResultsAndNeverCallsBack)
{
    UppercasingEngine engine;
    TranslationProviding& provider = engine;
    const QList<TranslationRequest> requests = {{"1", "hello"}, {"2", "world"}};
    int partials = 0;
    const QList<TranslationResult> streamed =
        provider.translate(requests, "en", "xx", std::stop_token(), [&](const QString&) { ++partials; });
    EXPECT_EQ(streamed, provider.translate(requests, "en", "xx", std::stop_token()));
    EXPECT_EQ(streamed.at(1), (TranslationResult{"2", "world", "WORLD", "en", "xx"}));
    EXPECT_EQ(partials, 0);

    std::stop_source stop;
    stop.request_stop();
    try {
        provider.translate(requests, std::nullopt, "xx", stop.get_token(), {});
        FAIL() << "a cancelled call returned";
    } catch (const TranslationFailure& failure) {
        EXPECT_EQ(failure.error(), Error{Error::Cancelled{}});
        EXPECT_STREQ(failure.what(), "cancelled");
    }
}

TEST(TranslationError, EqualityAndTransience)
{
    const Error all[] = {
        {Error::LanguagePackMissing{std::nullopt, "de"}},
        {Error::UnsupportedPair{"en", "de"}},
        {Error::TargetUndecided{"en"}},
        {Error::Network{"timed out"}},
        {Error::Provider{"quota"}},
        {Error::Unavailable{}},
        {Error::LanguageUndetermined{}},
        {Error::NothingToTranslate{}},
        {Error::MissingCredentials{}},
        {Error::Cancelled{}},
    };
    QStringList transient;
    for (const Error& e : all) {
        if (e.isTransient())
            transient << e.caseName();
    }
    EXPECT_EQ(transient, QStringList({"network", "cancelled"}));
    EXPECT_TRUE((Error{Error::Network{""}}).isTransient());

    EXPECT_NE((Error{Error::LanguagePackMissing{std::nullopt, "de"}}), (Error{Error::LanguagePackMissing{"en", "de"}}));
    EXPECT_NE((Error{Error::LanguagePackMissing{"en", "de"}}), (Error{Error::UnsupportedPair{"en", "de"}}));
    EXPECT_EQ((Error{Error::Provider{"x"}}), (Error{Error::Provider{"x"}}));
}

TEST(TranslationResult, AnAbsentSourceLanguageDiffersFromAnyPresentOne)
{
    const TranslationResult without{"1", "a", "b", std::nullopt, "de"};
    const TranslationResult withEmpty{"1", "a", "b", "", "de"};
    EXPECT_NE(without, withEmpty);
    EXPECT_EQ((QSet<TranslationResult>{without, withEmpty, without}).size(), 2);
    EXPECT_EQ((QSet<TranslationRequest>{{"1", "a"}, {"1", "a"}, {"2", "a"}}).size(), 2);
}

}  // namespace
