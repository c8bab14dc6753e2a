// readable_texts.hpp - the records that a list of built-in texts holds, unreadable ones left out.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace folvane::records {

// Reads each text with `read` (text -> std::expected<R, E>), in order, and keeps the
// records that read: a built-in text that fails is passed over silently, so a reader's
// error never reaches the user.
template <class Read>
[[nodiscard]] auto readable_texts(std::span<const std::string_view> texts, Read read)
{
    using R = typename std::invoke_result_t<Read, std::string_view>::value_type;
    std::vector<R> records;
    records.reserve(texts.size());
    for (const auto text : texts)
        if (auto one = read(text))
            records.push_back(std::move(*one));
    return records;
}

} // namespace folvane::records
