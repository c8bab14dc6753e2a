/*
 * Shows GTK message boxes and file choosers without blocking and reports the outcome through a
 * completion callback. The public calls may come from another thread: they pack their arguments
 * into a task for m_run_on_main, and the show functions build the dialog there. The callback
 * travels in a heap-allocated Pending owned by the "response" connection. The response handler
 * moves the callback out, lets go of the dialog and only then calls it, so the callback may open
 * another dialog.
 */
#include "gtk_dialogs.hpp"

#include "gobject_ptr.hpp"

#include <filesystem>
#include <memory>

namespace platform::shell::gtk {

namespace {

// Owned by the signal connection and freed with it.
template <class Fn>
struct Pending {
    Fn done;
};

template <class P>
void free_pending(gpointer data, GClosure*)
{
    delete static_cast<P*>(data);
}

// The pointer from release() belongs to the connection, and free_pending<P> deletes it once the
// connection is gone. P must be the type the callback casts `data` back to, as the compiler cannot
// check that.
template <class P>
gulong connect_response(gpointer instance, GCallback callback, std::unique_ptr<P> pending)
{
    return g_signal_connect_data(instance, "response", callback, pending.release(), free_pending<P>, GConnectFlags{});
}

void add_filter(GtkFileChooser* chooser, const Dialogs::FileFilter& filter)
{
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& ext : filter.extensions) {
        if (ext == "*") {
            gtk_file_filter_add_pattern(gtk_filter, "*");
            continue;
        }
        // Patterns are case-sensitive; a case-insensitive one is spelt out as "*.[mM][dD]".
        std::string pattern = "*.";
        // Each byte is handled alone: "tar.gz" gives "*.[tT][aA][rR].[gG][zZ]", and a star inside
        // a longer extension becomes "[*]" so that it matches only itself. The bytes of a letter
        // outside ASCII are copied as they are, so such letters stay case-sensitive.
        for (unsigned char c : ext) {
            if (g_ascii_isalpha(c)) {
                pattern += '[';
                pattern += static_cast<char>(g_ascii_tolower(c));
                pattern += static_cast<char>(g_ascii_toupper(c));
                pattern += ']';
            } else if (c == '*' || c == '?' || c == '[' || c == ']') {
                pattern += '[';
                pattern += static_cast<char>(c);
                pattern += ']';
            } else {
                pattern += static_cast<char>(c);
            }
        }
        gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter); // takes the floating reference
}

void apply_default_path(GtkFileChooser* chooser, const Dialogs::FileRequest& request)
{
    if (!request.default_path || request.default_path->empty())
        return;
    std::filesystem::path path(*request.default_path);
    // A bare name ("Book.epub") is offered in the home folder, not in whatever folder
    // the program happened to be started from.
    if (path.is_relative())
        path = std::filesystem::path(g_get_home_dir()) / path;
    // The error_code overloads turn a failed lookup into false instead of an exception thrown
    // through GTK's C code.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
        return;
    }
    if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), ec))
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    // With /home/u/Books/New.epub and an existing Books folder, a save dialog opens in Books with
    // New.epub as the suggested name, whether or not that file exists. An open dialog preselects
    // the file only if it is there.
    if (request.save)
        gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    else if (std::filesystem::exists(path, ec))
        gtk_file_chooser_set_filename(chooser, path.c_str());
}

} // namespace

GtkDialogs::GtkDialogs(std::string product_name, std::function<GtkWindow*()> parent,
                       std::function<void(runtime::Task)> run_on_main)
    : m_product_name(std::move(product_name))
    , m_parent(std::move(parent))
    , m_run_on_main(std::move(run_on_main))
{
}

void GtkDialogs::message(std::string title, std::string text, std::move_only_function<void()> done)
{
    // The arguments are moved into the task because this call may return before it runs. The
    // lambda must be mutable, as `done` can only be moved on from it.
    m_run_on_main([this, title = std::move(title), text = std::move(text), done = std::move(done)]() mutable {
        show_message(std::move(title), std::move(text), false, [done = std::move(done)](bool) mutable { done(); });
    });
}

void GtkDialogs::confirm(std::string title, std::string text, std::move_only_function<void(bool)> done)
{
    m_run_on_main([this, title = std::move(title), text = std::move(text), done = std::move(done)]() mutable {
        show_message(std::move(title), std::move(text), true, std::move(done));
    });
}

void GtkDialogs::choose_files(FileRequest request,
                              std::move_only_function<void(std::optional<std::vector<std::string>>)> done)
{
    m_run_on_main([this, request = std::move(request), done = std::move(done)]() mutable {
        show_chooser(std::move(request), std::move(done));
    });
}

void GtkDialogs::show_message(std::string title, std::string text, bool question,
                              std::move_only_function<void(bool)> done)
{
    // The text goes in as the argument of "%s", so a percent sign in it is shown and not read as a
    // format directive.
    GtkWidget* dialog = gtk_message_dialog_new(m_parent(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                               question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                               question ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.empty() ? m_product_name.c_str() : title.c_str());
    using P = Pending<std::move_only_function<void(bool)>>;
    connect_response(dialog,
                     G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
                         auto* pending = static_cast<P*>(data);
                         // Moved out first, since destroying the dialog frees `pending` with the
                         // function stored in it. Closing the box without a button gives a
                         // response other than GTK_RESPONSE_OK and so counts as false.
                         auto done = std::move(pending->done);
                         gtk_widget_destroy(GTK_WIDGET(self)); // frees `pending`
                         if (done)
                             done(response == GTK_RESPONSE_OK);
                     }),
                     std::make_unique<P>(std::move(done)));
    gtk_widget_show(dialog);
}

void GtkDialogs::show_chooser(FileRequest request,
                              std::move_only_function<void(std::optional<std::vector<std::string>>)> done)
{
    // `save` wins over `directory` when both are set, here and in the two texts below, so action,
    // title and button agree.
    GtkFileChooserAction action = request.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                  : request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                      : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* default_title = request.save ? "Save File" : request.directory ? "Select Folder" : "Open File";
    const char* accept = request.save ? "_Save" : request.directory ? "_Select" : "_Open";
    // A native dialog is not owned by its parent window. The reference from this call keeps it
    // alive after the function returns, until the response handler drops it.
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        request.title.empty() ? default_title : request.title.c_str(), m_parent(), action, accept, "_Cancel");
    auto* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    // GTK does not allow multiple selection in save mode, so `multiple` is ignored there.
    gtk_file_chooser_set_select_multiple(chooser, request.multiple && !request.save);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save);
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    for (const auto& filter : request.filters)
        add_filter(chooser, filter);
    apply_default_path(chooser, request);

    using P = Pending<std::move_only_function<void(std::optional<std::vector<std::string>>)>>;
    connect_response(native,
                     G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer data) {
                         auto* pending = static_cast<P*>(data);
                         // Stays nullopt unless the user accepts, which lets the caller tell a
                         // cancelled dialog from a list of paths.
                         std::optional<std::vector<std::string>> chosen;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             chosen.emplace();
                             GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(self));
                             for (GSList* at = files; at; at = at->next)
                                 chosen->emplace_back(static_cast<char*>(at->data));
                             g_slist_free_full(files, g_free);
                         }
                         auto done = std::move(pending->done);
                         g_object_unref(self); // the reference taken at creation; frees `pending`
                         if (done)
                             done(std::move(chosen));
                     }),
                     std::make_unique<P>(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

} // namespace platform::shell::gtk
