// record_args.hpp - records and pairs as command arguments.
//
// The command interface reads a record argument the way it reads every argument, with
// texts in the same form ("invalid type: integer `5`, expected struct ChatMsg"):
//   - from an object: members are taken in the order given and matched to fields by
//     exact name; unknown members are skipped; a field's value of the wrong type fails
//     at once; a field still missing after the last member fails, in field order, but
//     an optional one, which is none (null is none too);
//   - from an array: element i is field i; too few elements fail expecting
//     "struct <Name> with <n> elements" (optional fields at the end may be left off),
//     too many expecting "fewer elements in array";
//   - anything else fails expecting "struct <Name>".
// A member given twice cannot be seen here: the argument text was parsed before.
//
// A pair is read only from a two-element array ("a tuple of size 2").
#pragma once

#include "folvane/lib/args.hpp"
#include "folvane/records/chat_msg.hpp"
#include "folvane/records/export_document_payload.hpp"
#include "folvane/records/import_preview.hpp"
#include "folvane/records/position_update.hpp"
#include "folvane/records/record_fields.hpp"

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <utility>

namespace folvane::records {

namespace arg_detail {

inline std::string invalid_length(std::size_t length, std::string_view expected)
{
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

// Reads `value` into field `index` of `record` through the field's argument type.
template <Record R>
[[nodiscard]] std::expected<void, std::string> read_field(R& record, std::size_t index, const lib::Json& value)
{
    std::string error;
    std::size_t at = 0;
    for_each_field<R>([&](const auto& f) {
        if (at++ != index)
            return true;
        using T = typename std::remove_cvref_t<decltype(f)>::Type;
        auto read = lib::ArgType<T>::read(value);
        if (!read)
            error = std::move(read.error());
        else
            record.*(f.member) = std::move(*read);
        return false;
    });
    if (!error.empty())
        return std::unexpected(std::move(error));
    return {};
}

template <Record R>
std::size_t field_index(std::string_view key)
{
    std::size_t at = 0;
    std::size_t found = field_count<R>;
    for_each_field<R>([&](const auto& f) {
        if (f.key == key) {
            found = at;
            return false;
        }
        ++at;
        return true;
    });
    return found;
}

template <class T>
inline constexpr bool is_optional_field = false;
template <class T>
inline constexpr bool is_optional_field<std::optional<T>> = true;

// Whether field `index` of R may be left out.
template <Record R>
bool field_optional(std::size_t index)
{
    bool optional = false;
    std::size_t at = 0;
    for_each_field<R>([&](const auto& f) {
        if (at++ != index)
            return true;
        optional = is_optional_field<typename std::remove_cvref_t<decltype(f)>::Type>;
        return false;
    });
    return optional;
}

template <Record R>
std::string_view field_key(std::size_t index)
{
    std::string_view key;
    std::size_t at = 0;
    for_each_field<R>([&](const auto& f) {
        if (at++ == index) {
            key = f.key;
            return false;
        }
        return true;
    });
    return key;
}

} // namespace arg_detail

template <Record R>
[[nodiscard]] std::expected<R, std::string> read_record_arg(const lib::Json& v)
{
    constexpr std::size_t n = field_count<R>;
    const std::string name = "struct " + std::string(RecordFields<R>::name);
    R record{};
    if (v.is_object()) {
        std::array<bool, n> seen{};
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::size_t index = arg_detail::field_index<R>(it.key());
            if (index == n)
                continue;
            if (auto read = arg_detail::read_field(record, index, it.value()); !read)
                return std::unexpected(std::move(read.error()));
            seen[index] = true;
        }
        for (std::size_t i = 0; i < n; ++i)
            if (!seen[i] && !arg_detail::field_optional<R>(i))
                return std::unexpected("missing field `" + std::string(arg_detail::field_key<R>(i)) + "`");
        return record;
    }
    if (v.is_array()) {
        for (std::size_t i = 0; i < n; ++i) {
            if (i >= v.size() && arg_detail::field_optional<R>(i))
                continue;
            if (i >= v.size())
                return std::unexpected(
                    arg_detail::invalid_length(i, name + " with " + std::to_string(n) + " elements"));
            if (auto read = arg_detail::read_field(record, i, v[i]); !read)
                return std::unexpected(std::move(read.error()));
        }
        if (v.size() > n)
            return std::unexpected(arg_detail::invalid_length(v.size(), "fewer elements in array"));
        return record;
    }
    return std::unexpected(lib::invalid_type(v, name));
}

} // namespace folvane::records

namespace folvane::lib {

template <>
struct ArgType<records::ChatMsg> {
    [[nodiscard]] static std::expected<records::ChatMsg, std::string> read(const Json& v)
    {
        return records::read_record_arg<records::ChatMsg>(v);
    }
};

template <>
struct ArgType<records::PositionUpdate> {
    [[nodiscard]] static std::expected<records::PositionUpdate, std::string> read(const Json& v)
    {
        return records::read_record_arg<records::PositionUpdate>(v);
    }
};

// The one-document export's payload, read by its own JSON reader (texts such as
// "missing field \"book_title\"").
template <>
struct ArgType<records::ExportDocumentPayload> {
    [[nodiscard]] static std::expected<records::ExportDocumentPayload, std::string> read(const Json& v)
    {
        return records::export_document_payload_from_json(v);
    }
};

// The import preview comes back from the front-end as it was sent, node by node.
template <>
struct ArgType<records::ImportNode> {
    [[nodiscard]] static std::expected<records::ImportNode, std::string> read(const Json& v)
    {
        return records::read_record_arg<records::ImportNode>(v);
    }
};

template <>
struct ArgType<records::ImportPreview> {
    [[nodiscard]] static std::expected<records::ImportPreview, std::string> read(const Json& v)
    {
        return records::read_record_arg<records::ImportPreview>(v);
    }
};

template <class A, class B>
struct ArgType<std::pair<A, B>> {
    [[nodiscard]] static std::expected<std::pair<A, B>, std::string> read(const Json& v)
    {
        constexpr std::string_view expected = "a tuple of size 2";
        if (!v.is_array())
            return std::unexpected(invalid_type(v, expected));
        // Element by element, as the record's array form: a bad first element is
        // reported before a missing second one.
        if (v.empty())
            return std::unexpected(records::arg_detail::invalid_length(0, expected));
        auto first = ArgType<A>::read(v[0]);
        if (!first)
            return std::unexpected(std::move(first.error()));
        if (v.size() < 2)
            return std::unexpected(records::arg_detail::invalid_length(1, expected));
        auto second = ArgType<B>::read(v[1]);
        if (!second)
            return std::unexpected(std::move(second.error()));
        if (v.size() > 2)
            return std::unexpected(records::arg_detail::invalid_length(v.size(), "fewer elements in array"));
        return std::pair<A, B>(std::move(*first), std::move(*second));
    }
};

} // namespace folvane::lib
