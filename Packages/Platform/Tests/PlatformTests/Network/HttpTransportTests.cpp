// The network module is opened by the first request, never before: this test
// program links no QtNetwork, so the library shows in the process's mappings
// only once a request was made.
#include "Platform/Network/HttpTransport.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <thread>

namespace {

bool networkLibraryMapped()
{
    return TestSupport::readFile(QStringLiteral("/proc/self/maps")).contains("libQt6Network");
}

TEST(HttpTransport, QtNetworkIsMappedOnlyAfterTheFirstRequest)
{
    if (networkLibraryMapped() && qEnvironmentVariableIsEmpty("STIKTO_HTTP_TEST_CHILD")) {
        // Another test of this run loaded a library that maps it (the web
        // module does): ask again in a process of its own.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("STIKTO_HTTP_TEST_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=HttpTransport.QtNetworkIsMappedOnlyAfterTheFirstRequest")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        return;
    }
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
