// Which sessions let the program reach other programs' screen and keys.
#include "Platform/System/SessionAccess.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

using Platform::SessionAccess::Session;

struct SessionCase {
    const char* name;
    bool onX11;
    const char* sessionType;
    const char* waylandDisplay;
    Session expected;
};
void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionClassification : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionClassification, FollowsThePlatformAndTheSessionVariables)
{
    const SessionCase& c = GetParam();
    EXPECT_EQ(Platform::SessionAccess::classify(c.onX11, QString::fromUtf8(c.sessionType),
                                                QString::fromUtf8(c.waylandDisplay)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionClassification,
    ::testing::Values(SessionCase{"native X11", true, "x11", "", Session::x11},
                      SessionCase{"X11 without a session type", true, "", "", Session::x11},
                      SessionCase{"tty session type on X", true, "tty", "", Session::x11},
                      SessionCase{"Wayland session", true, "wayland", "wayland-0", Session::xwayland},
                      SessionCase{"Wayland type in capitals", true, "Wayland", "", Session::xwayland},
                      SessionCase{"Wayland display alone", true, "", "wayland-1", Session::xwayland},
                      SessionCase{"no X connection", false, "x11", "", Session::none},
                      SessionCase{"no X connection under Wayland", false, "wayland", "wayland-0", Session::none}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

}  // namespace
