// gtk_dialogs.hpp - native message boxes and file choosers for the GTK shell.
#pragma once

#include "platform/shell/shell.hpp"

#include <gtk/gtk.h>

#include <functional>

namespace platform::shell::gtk {

class GtkDialogs final : public Dialogs {
public:
    // `parent` gives the window the dialogs belong to (null when there is none);
    // `run_on_main` brings a request made on another thread to the main thread.
    GtkDialogs(std::string product_name, std::function<GtkWindow*()> parent,
               std::function<void(runtime::Task)> run_on_main);

    void message(std::string title, std::string text, std::move_only_function<void()> done) override;
    void confirm(std::string title, std::string text, std::move_only_function<void(bool)> done) override;
    void choose_files(FileRequest request,
                      std::move_only_function<void(std::optional<std::vector<std::string>>)> done) override;

private:
    void show_message(std::string title, std::string text, bool question, std::move_only_function<void(bool)> done);
    void show_chooser(FileRequest request,
                      std::move_only_function<void(std::optional<std::vector<std::string>>)> done);

    std::string m_product_name;
    std::function<GtkWindow*()> m_parent;
    std::function<void(runtime::Task)> m_run_on_main;
};

} // namespace platform::shell::gtk
