/*
 * Turns the page's dialog commands into calls on the shell's dialogs and sends the user's choice
 * back as the command's result. Arguments are read and checked first, so a bad argument rejects
 * the call and no dialog appears. For a valid call the responder moves into the dialog's callback,
 * so handle() can return before the page has its answer.
 */
#include "platform/shell/plugins.hpp"

#include "plugin_args.hpp"

namespace platform::shell {

namespace {

using namespace plugin_args;

// Reads filters: [{name, extensions: [text]}]; a leading "." of an extension is dropped.
[[nodiscard]] std::expected<std::vector<Dialogs::FileFilter>, std::string> read_filters(const Json& args, std::string_view command)
{
    std::vector<Dialogs::FileFilter> filters;
    // Filters that are absent or null give an empty list, which is not an error.
    const Json* value = given(args, "filters");
    if (!value)
        return filters;
    // One text serves every failure below, so the page learns the expected shape but not which
    // entry broke it.
    const auto bad = wrong_type(command, "filters", "a list of {name, extensions}");
    if (!value->is_array())
        return std::unexpected(bad);
    for (const auto& entry : *value) {
        if (!entry.is_object())
            return std::unexpected(bad);
        auto name = entry.find("name");
        auto extensions = entry.find("extensions");
        // Both fields are required. The type checks come before the typed reads, which throw on a
        // JSON value of another type.
        if (name == entry.end() || !name->is_string() || extensions == entry.end() || !extensions->is_array())
            return std::unexpected(bad);
        Dialogs::FileFilter filter{.name = name->get<std::string>()};
        for (const auto& ext : *extensions) {
            if (!ext.is_string() || ext.get_ref<const std::string&>().empty())
                return std::unexpected(bad);
            auto text = ext.get<std::string>();
            // Only the first character is looked at: ".tar.gz" becomes "tar.gz", and "png" stays
            // as it is.
            if (text.starts_with('.'))
                text.erase(0, 1);
            filter.extensions.push_back(std::move(text));
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

// Stops at the first bad argument and returns its text, so a request comes back only when all the
// arguments read are valid.
[[nodiscard]] std::expected<Dialogs::FileRequest, std::string> read_file_request(const Json& args, std::string_view command,
                                                                   bool save)
{
    Dialogs::FileRequest request{.save = save};
    auto title = optional_text(args, command, "title");
    if (!title)
        return std::unexpected(title.error());
    request.title = title->value_or("");
    auto default_path = optional_text(args, command, "defaultPath");
    if (!default_path)
        return std::unexpected(default_path.error());
    // Stays optional, unlike the title, so a path that was not given can be told from an empty
    // text.
    request.default_path = *default_path;
    auto filters = read_filters(args, command);
    if (!filters)
        return std::unexpected(filters.error());
    request.filters = std::move(*filters);
    // A save request keeps the structure's own values for these two fields; the page's "multiple"
    // and "directory" are not even type-checked for it.
    if (!save) {
        auto multiple = optional_bool(args, command, "multiple", false);
        if (!multiple)
            return std::unexpected(multiple.error());
        auto directory = optional_bool(args, command, "directory", false);
        if (!directory)
            return std::unexpected(directory.error());
        request.multiple = *multiple;
        request.directory = *directory;
    }
    return request;
}

struct MessageArgs {
    std::string title;
    std::string message;
};

[[nodiscard]] std::expected<MessageArgs, std::string> read_message(const Json& args, std::string_view command)
{
    auto title = optional_text(args, command, "title");
    if (!title)
        return std::unexpected(title.error());
    // The message must be given, while a missing title becomes an empty text.
    auto message = required_text(args, command, "message");
    if (!message)
        return std::unexpected(message.error());
    return MessageArgs{title->value_or(""), std::move(*message)};
}

} // namespace

bool DialogPlugin::handle(std::string_view command, Invoke& call, const AppHandle& app)
{
    if (command == "message" || command == "ask" || command == "confirm") {
        auto args = read_message(call.args, command);
        if (!args) {
            call.responder.reject(args.error());
            return true;
        }
        // The responder can be moved only once, so each branch hands it to its own callback. A
        // message resolves with null when its callback runs; ask and confirm share one dialog and
        // resolve with true or false.
        if (command == "message")
            app.dialogs().message(std::move(args->title), std::move(args->message),
                                  [r = std::move(call.responder)]() mutable { r.resolve(nullptr); });
        else
            app.dialogs().confirm(std::move(args->title), std::move(args->message),
                                  [r = std::move(call.responder)](bool yes) mutable { r.resolve(yes); });
        return true;
    }
    if (command == "open" || command == "save") {
        bool save = command == "save";
        auto request = read_file_request(call.args, command, save);
        if (!request) {
            call.responder.reject(request.error());
            return true;
        }
        // Copied out now because the next statement moves the request away, and the callback still
        // needs it to pick the shape of the result.
        bool many = request->multiple;
        app.dialogs().choose_files(std::move(*request), [r = std::move(call.responder), many](
                                                            std::optional<std::vector<std::string>> paths) mutable {
            // No value and an empty list look the same to the page: both resolve with null, not
            // with a rejection.
            if (!paths || paths->empty()) {
                r.resolve(nullptr);
                return;
            }
            // The shape follows the request and not the number of paths: with "multiple" set, one
            // chosen file still arrives as ["/a/b.txt"], without it as "/a/b.txt".
            if (many) {
                r.resolve(Json(*paths));
                return;
            }
            r.resolve(paths->front());
        });
        return true;
    }
    return false;
}

} // namespace platform::shell
