// The network module is opened by the first request, never before: this test
// program links no QtNetwork, so the library shows in the process's mappings
// only once a request was made.
#include "Platform/Network/HttpTransport.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

bool networkLibraryMapped()
{
    return TestSupport::readFile(QStringLiteral("/proc/self/maps")).contains("libQt6Network");
}

TEST(HttpTransport, QtNetworkIsMappedOnlyAfterTheFirstRequest)
{
    ASSERT_FALSE(networkLibraryMapped());
    EXPECT_FALSE(Platform::HttpTransport::isLoaded());

    // Port 9 of the loopback address (discard) has no listener here: the
    // request fails at once without leaving this machine.
    std::optional<Platform::HttpFailure> failure;
    std::thread worker([&] {
        Platform::HttpTransport* transport = Platform::HttpTransport::system();
        ASSERT_NE(transport, nullptr);
        Platform::HttpRequest request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:9/v1/chat/completions"));
        request.transferTimeout = 5;
        request.totalTimeout = 10;
        try {
            transport->send(request, {});
        } catch (const Platform::HttpFailure& error) {
            failure = error;
        }
    });
    worker.join();
    EXPECT_TRUE(Platform::HttpTransport::isLoaded());
    EXPECT_TRUE(networkLibraryMapped());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Platform::HttpFailure::Kind::network);
    EXPECT_FALSE(failure->description().isEmpty());
}

}  // namespace
