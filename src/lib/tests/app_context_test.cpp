// The program's own shell context: what its window may ask of the shell.
#include "test_app.hpp"

#include <gtest/gtest.h>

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
