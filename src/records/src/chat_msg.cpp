// chat_msg.cpp - the turns of an AI conversation written as one JSON array.
#include "folvane/records/chat_msg.hpp"

#include "folvane/records/json_codec.hpp"

namespace folvane::records {

Json chat_msg_to_json(std::span<const ChatMsg> messages)
{
    Json array = Json::array();
    for (const auto& message : messages)
        array.push_back(to_json(message));
    return array;
}

} // namespace folvane::records
