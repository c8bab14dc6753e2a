// command.hpp - one command of the command interface, and the call it receives.
//
// A command module lists its commands as CommandSpecs: the name, where it runs, and
// its body. The body reads its arguments through the CommandCall, in parameter order,
// and stops at the first one that fails; that failure is the call's answer.
//
//     CommandResult get_book(CommandCall& call)
//     {
//         TRY_ARG(id, call.arg<std::string>("id"));
//         ...
//     }
#pragma once

#include "folvane/lib/app_state.hpp"
#include "folvane/lib/args.hpp"
#include "folvane/lib/lockout_state.hpp"
#include "platform/shell/shell.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace folvane::lib {

// A command's answer: a JSON value, or JSON text the command wrote itself (a long list
// written straight from its rows, with no tree in between), whole or in pieces.
struct CommandReply {
    CommandReply(Json value) // implicit: most commands answer a value
        : value(std::move(value))
    {
    }
    // The text must be one valid JSON value.
    [[nodiscard]] static CommandReply text(std::string json_text)
    {
        platform::shell::JsonTextPieces pieces;
        pieces.push_back(std::move(json_text));
        return text(std::move(pieces));
    }
    [[nodiscard]] static CommandReply text(platform::shell::JsonTextPieces json_text)
    {
        CommandReply reply{Json()};
        reply.json_text = std::move(json_text);
        return reply;
    }

    // A value answer equal to `other` (a text answer is compared by no value).
    friend bool operator==(const CommandReply& reply, const Json& other)
    {
        return !reply.json_text && reply.value == other;
    }

    Json value;
    std::optional<platform::shell::JsonTextPieces> json_text;
};

using CommandResult = std::expected<CommandReply, std::string>;

class CommandCall {
public:
    CommandCall(std::string_view command, const Json& args, platform::shell::AppHandle app)
        : m_command(command)
        , m_args(args)
        , m_app(std::move(app))
    {
    }

    // A required argument: a missing key fails as missing; a null or ill-typed value
    // fails as a mismatch.
    template <class T>
    [[nodiscard]] std::expected<T, std::string> arg(std::string_view key) const
    {
        const Json* value = find(key);
        if (!value)
            return std::unexpected(missing_key(key));
        auto read = ArgType<T>::read(*value);
        if (!read)
            return std::unexpected(mismatch(key, read.error()));
        return read;
    }

    // An optional argument: a missing key and null both mean absent.
    template <class T>
    [[nodiscard]] std::expected<std::optional<T>, std::string> optional_arg(std::string_view key) const
    {
        const Json* value = find(key);
        if (!value || value->is_null())
            return std::optional<T>{};
        auto read = ArgType<T>::read(*value);
        if (!read)
            return std::unexpected(mismatch(key, read.error()));
        return std::optional<T>(std::move(*read));
    }

    // Injected parameters, never read from the arguments.
    [[nodiscard]] const platform::shell::AppHandle& app() const { return m_app; }
    [[nodiscard]] AppState& state() const;
    [[nodiscard]] LockoutState& lockout() const;
    [[nodiscard]] std::string_view command() const { return m_command; }

private:
    [[nodiscard]] const Json* find(std::string_view key) const;
    [[nodiscard]] std::string missing_key(std::string_view key) const;
    [[nodiscard]] std::string mismatch(std::string_view key, std::string_view message) const;

    std::string_view m_command;
    const Json& m_args;
    platform::shell::AppHandle m_app;
};

enum class RunsOn {
    MainThread, // answered before the dispatcher returns
    Task,       // started on the runtime; answered from there
};

struct CommandSpec {
    std::string_view name;
    RunsOn runs_on;
    CommandResult (*body)(CommandCall&);
    // What the command does, for the writer's text when the database fails it:
    // "rename the node" gives "Could not rename the node because of a database error...".
    std::string_view action = {};
};

// The text a command answers when the SQL access layer failed it; the layer's own text
// goes to the error log instead.
[[nodiscard]] std::string database_failure_text(const CommandSpec& spec);

// Unwraps an expected argument or returns its error from the enclosing body.
#define TRY_ARG(name, expr)                                                                                            \
    auto name##_read_ = (expr);                                                                                        \
    if (!name##_read_)                                                                                                 \
        return std::unexpected(std::move(name##_read_.error()));                                                       \
    auto name = std::move(*name##_read_)

} // namespace folvane::lib
