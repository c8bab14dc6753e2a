// chat_msg.hpp - one turn of an AI conversation, as the page sends it.
//
// Any role text is accepted; the chat commands decide what a role means to their
// provider. As a command argument it is read by record_args.hpp.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json_fwd.hpp>

#include <span>
#include <string>

namespace folvane::records {

struct ChatMsg {
    std::string role;    // who speaks: "user", "assistant", or whatever the page names
    std::string content; // what was said

    friend bool operator==(const ChatMsg&, const ChatMsg&) = default;
};

template <>
struct RecordFields<ChatMsg> {
    static constexpr std::string_view name = "ChatMsg";
    static constexpr auto fields = std::make_tuple(field("role", &ChatMsg::role), field("content", &ChatMsg::content));
};

// The conversation as a JSON array of {role, content} objects, in list order.
[[nodiscard]] nlohmann::ordered_json chat_msg_to_json(std::span<const ChatMsg> messages);

} // namespace folvane::records
