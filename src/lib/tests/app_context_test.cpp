// The program's own shell context: what its window may ask of the shell.
#include "test_app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using folvane::lib::testing::RunningApp;
using folvane::lib::testing::application_with;

TEST(AppContext, TheMainWindowMayGoFullScreen)
{
    RunningApp app(application_with({}));
    auto reply = app.call("plugin:window|set_fullscreen", {{"value", true}});
    EXPECT_TRUE(reply.ok) << reply.payload.dump();
    EXPECT_TRUE(app.shell->fullscreen("main"));
    EXPECT_TRUE(app.call("plugin:window|set_fullscreen", {{"value", false}}).ok);
    EXPECT_FALSE(app.shell->fullscreen("main"));
}

TEST(AppContext, ThePageTalksToTheConfiguredWebService)
{
    const std::string connect = "connect-src 'self' https://releases.folvane.org";
    struct Case {
        const char* configured;
        const char* source; // what the policy lets the page connect to; null: nothing of it
    } cases[] = {
        {"http://127.0.0.1:5555/base/", "http://127.0.0.1:5555"},
        {"https://service.example", "https://service.example"},
        // A value that would add sources or directives of its own is left out.
        {"https://x.example; script-src *", nullptr},
        {"https://x.example *", nullptr},
        {"ftp://x.example", nullptr},
    };
    for (const auto& c : cases) {
        ::setenv("FOLVANE_WEB_SERVICE_URL", c.configured, 1);
        const auto policy = folvane::lib::build_app_context(nullptr).content_security_policy;
        if (c.source)
            EXPECT_NE(policy.find(connect + " " + c.source), std::string::npos) << c.configured << ": " << policy;
        else
            EXPECT_EQ(policy.find("x.example"), std::string::npos) << c.configured << ": " << policy;
        EXPECT_EQ(policy.find("script-src *"), std::string::npos) << policy;
    }
    ::unsetenv("FOLVANE_WEB_SERVICE_URL");
}
