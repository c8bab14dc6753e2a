// folvane: the desktop program, in its window "main".
#include "application.hpp"
#include "folvane/assets/embedded_assets.hpp"
#include "folvane/lib/shutdown.hpp"
#include "folvane/utils/file_writer.hpp"
#include "platform/shell/gtk_shell.hpp"
#include "platform/shell/launch.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{

    auto context = folvane::lib::build_context_on_thread(folvane::assets::embedded_assets());
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 101;
    }
    auto app = folvane::app::make_application();
    auto shell = platform::shell::GtkShell::create(std::move(*context), folvane::lib::make_builder(app));
    if (!shell) {
        std::fprintf(stderr, "error while building the application: %s\n", shell.error().c_str());
        return 1;
    }
    auto result = (*shell)->run(folvane::lib::make_run_event_handler(app));
    // Commits are on disk already; the close folds the write-ahead log into the database.
    // A task still running keeps its connection, which closes when the task gives it back.
    folvane::lib::close_store((*shell)->handle());
    if (!result) {
        std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
        return 1;
    }
    bool restart = (*shell)->restart_requested();
    // Old exports that were replaced are removed before the process ends or is replaced.
    folvane::utils::wait_for_file_removals();
    std::fflush(nullptr);
    if (restart) {
        // The installed program, with the same arguments; it replaces this process. After
        // an update that is the new program, which "/proc/self/exe" is not.
        std::fprintf(stderr, "%s\n", platform::shell::restart_program((*shell)->paths().program, argv).c_str());
        return 1;
    }
    (void)argc;
    // Tasks still running (a backup cut short by the exit limit) do not hold the exit up.
    std::_Exit(*result);
}
