// "Is the system dark?" on a real session bus: a desktop portal of our own on a
// second connection answers the colour-scheme question, and without a portal the
// application palette decides.
#include "NebrikShared/Shared/Settings/SystemAppearance.h"
#include "Platform/Appearance/SystemColorScheme.h"
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikShared;

namespace {

namespace Scheme = Platform::SystemColorScheme;

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";

// Answers org.freedesktop.portal.Settings as a portal does: ReadOne gives a
// variant, the older Read a variant inside a variant; an old portal knows only Read.
class FakePortal final : public QDBusVirtualObject {
public:
    FakePortal(uint scheme, bool knowsReadOne) : m_scheme(scheme), m_knowsReadOne(knowsReadOne) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.portal.Settings"))
            return false;
        const QVariantList args = message.arguments();
        const bool asksColorScheme = args.size() == 2 &&
                                     args[0].toString() == QLatin1String("org.freedesktop.appearance") &&
                                     args[1].toString() == QLatin1String("color-scheme");
        QDBusMessage reply;
        if (!asksColorScheme) {
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                             QStringLiteral("no such key"));
        } else if (message.member() == QLatin1String("ReadOne") && m_knowsReadOne) {
            reply = message.createReply(QVariant::fromValue(QDBusVariant(m_scheme)));
        } else if (message.member() == QLatin1String("Read")) {
            reply = message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(m_scheme)))));
        } else {
            reply = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                             QStringLiteral("no"));
        }
        connection.send(reply);
        return true;
    }

private:
    uint m_scheme;
    bool m_knowsReadOne;
};

// Runs a FakePortal on its own bus connection and thread, so that the blocking
// call of the code under test is answered by a real peer on the bus.
class PortalOnTheBus {
public:
    PortalOnTheBus(uint scheme, bool knowsReadOne)
    {
        m_thread.start();
        m_portal = std::make_unique<FakePortal>(scheme, knowsReadOne);
        m_portal->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_portal.get(),
            [this] {
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name);
                m_registered = bus.registerVirtualObject(QString::fromLatin1(kPath), m_portal.get()) &&
                               bus.registerService(QString::fromLatin1(kService));
            },
            Qt::BlockingQueuedConnection);
    }
    ~PortalOnTheBus()
    {
        QMetaObject::invokeMethod(
            m_portal.get(),
            [this] {
                QDBusConnection bus(m_name);
                bus.unregisterService(QString::fromLatin1(kService));
                bus.unregisterObject(QString::fromLatin1(kPath));
                QDBusConnection::disconnectFromBus(m_name);
                m_portal->moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool registered() const { return m_registered; }

private:
    const QString m_name = QStringLiteral("stikto-fake-portal");
    QThread m_thread;
    std::unique_ptr<FakePortal> m_portal;
    bool m_registered = false;
};

class SystemAppearanceScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test desktop provides a session bus";
        Scheme::resetForTesting();
        m_saved = QGuiApplication::palette();
    }
    void TearDown() override
    {
        QGuiApplication::setPalette(m_saved);
        Scheme::resetForTesting();
    }
    static void usePalette(Scheme::Scheme scheme) { QGuiApplication::setPalette(Scheme::palette(scheme)); }

private:
    QPalette m_saved;
};

TEST_F(SystemAppearanceScenario, WithoutAPortalThePaletteDecides)
{
    usePalette(Scheme::Scheme::dark);
    EXPECT_TRUE(SystemAppearance::isDark());
    usePalette(Scheme::Scheme::light);
    EXPECT_FALSE(SystemAppearance::isDark());
}

TEST_F(SystemAppearanceScenario, APortalsPreferenceWinsOverThePalette)
{
    PortalOnTheBus portal(1, true);
    ASSERT_TRUE(portal.registered());
    // A real peer sees the same answer.
    const TestSupport::ProcessResult peer =
        TestSupport::run(QStringLiteral("gdbus"),
                         {"call", "--session", "--dest", kService, "--object-path", kPath, "--method",
                          "org.freedesktop.portal.Settings.ReadOne", "org.freedesktop.appearance", "color-scheme"});
    EXPECT_EQ(peer.exitCode, 0) << peer.err.toStdString();
    EXPECT_EQ(peer.out.trimmed(), QByteArray("(<uint32 1>,)"));

    usePalette(Scheme::Scheme::light);
    EXPECT_TRUE(SystemAppearance::isDark());
}

TEST_F(SystemAppearanceScenario, APortalPreferringLight)
{
    PortalOnTheBus portal(2, true);
    ASSERT_TRUE(portal.registered());
    usePalette(Scheme::Scheme::dark);
    EXPECT_FALSE(SystemAppearance::isDark());
}

TEST_F(SystemAppearanceScenario, NoPreferenceLeavesItToThePalette)
{
    PortalOnTheBus portal(0, true);
    ASSERT_TRUE(portal.registered());
    usePalette(Scheme::Scheme::dark);
    EXPECT_TRUE(SystemAppearance::isDark());
    usePalette(Scheme::Scheme::light);
    EXPECT_FALSE(SystemAppearance::isDark());
}

TEST_F(SystemAppearanceScenario, AnOlderPortalAnswersThroughRead)
{
    PortalOnTheBus portal(1, false);
    ASSERT_TRUE(portal.registered());
    EXPECT_EQ(Scheme::readPortalPreference(QDBusConnection::sessionBus(), 1000), Scheme::Preference::preferDark);
    usePalette(Scheme::Scheme::light);
    EXPECT_TRUE(SystemAppearance::isDark());
}

}  // namespace
