/*
 * Runs the print commands in an application that registers nothing else. One test checks that a
 * print reaches the shell exactly once; the other checks that the print data stays null when
 * nothing has set it.
 */
#include "folvane/commands/print_cmd.hpp"
#include "folvane/records/print_data.hpp"
#include "test_app.hpp"

#include <fstream>
#include <sstream>

using namespace folvane;
using lib::testing::RunningApp;

namespace {

lib::Application print_app()
{
    lib::Application app;
    app.dispatcher = std::make_shared<lib::Dispatcher>(commands::print_cmd::commands());
    app.console_watcher = false;
    return app;
}

} // namespace

TEST(Print, PrintsTheMainWindowAndAnswersAtOnce)
{
    RunningApp app(print_app());
    auto reply = app.call("print_section");
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.payload, lib::Json());
    EXPECT_EQ(app.shell->print_requests(), 1);
}

TEST(Print, PrintDataIsNullForTheWholeRun)
{
    RunningApp app(print_app());
    EXPECT_EQ(app.call("get_print_data").payload, lib::Json());
    EXPECT_EQ(app.call("get_print_data").payload, lib::Json());
    // The commands give no data here, so the JSON form and its key order are checked on the
    // converter directly.
    EXPECT_EQ(records::print_data_to_json({"<p>x</p>", "T", "B"}).dump(),
              R"({"content_html":"<p>x</p>","title":"T","book_title":"B"})");
}
