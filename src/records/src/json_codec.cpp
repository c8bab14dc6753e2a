// json_codec.cpp - the record codec's error texts, its compact dump, and the strict JSON parser.
// The parser builds the value as the library reports it, so a key given twice in one
// object is refused before it would overwrite the first, and nesting past the given
// depth is refused as well.
#include "folvane/records/json_codec.hpp"

namespace folvane::records {

namespace codec_detail {

std::string kind_of(const Json& j)
{
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a fractional number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

std::string wrong_kind(std::string_view key, std::string_view expected, const Json& found)
{
    return "invalid type for field \"" + std::string(key) + "\": expected " + std::string(expected) + ", found "
        + kind_of(found);
}

std::string out_of_range(std::string_view key, std::string_view expected, const Json& found)
{
    return "invalid value for field \"" + std::string(key) + "\": " + found.dump() + ", expected "
        + std::string(expected);
}

std::string wrong_record_kind(std::string_view record, const Json& found)
{
    return "invalid type: expected struct " + std::string(record) + ", found " + kind_of(found);
}

std::string too_short(std::size_t length, std::string_view record, std::size_t fields)
{
    return "invalid length " + std::to_string(length) + ", expected struct " + std::string(record) + " with "
        + std::to_string(fields) + " elements";
}

std::string too_long(std::size_t length)
{
    return "invalid length " + std::to_string(length) + ", expected fewer elements in array";
}

} // namespace codec_detail

std::string dump_compact(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Builds the value as the parser reports it, so that a key can be checked against the
// keys its object already holds before the library would silently overwrite it.
class StrictBuilder {
public:
    explicit StrictBuilder(std::size_t max_depth)
        : m_max_depth(max_depth)
    {
    }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(Json(v)); }
    bool string(Json::string_t& v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k)
    {
        Json& object = *m_stack.back();
        if (object.contains(k)) {
            m_error = "duplicate field \"" + k + "\"";
            return false;
        }
        m_key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        m_error = e.what();
        return false;
    }

    [[nodiscard]] std::expected<Json, std::string> take(bool completed)
    {
        if (!completed || !m_error.empty())
            return std::unexpected(m_error.empty() ? std::string("invalid JSON") : m_error);
        return std::move(m_root);
    }

private:
    // Places a finished value in its parent and returns where it now lives.
    Json* place(Json value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        auto& slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }
    bool put(Json value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json container)
    {
        if (m_stack.size() >= m_max_depth) {
            m_error = "JSON nested deeper than " + std::to_string(m_max_depth) + " levels";
            return false;
        }
        m_stack.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        m_stack.pop_back();
        return true;
    }

    std::size_t m_max_depth;
    Json m_root;
    std::vector<Json*> m_stack;
    std::string m_key;
    std::string m_error;
};

} // namespace

std::expected<Json, std::string> parse_json_strict(std::string_view text, std::size_t max_depth)
{
    StrictBuilder builder(max_depth);
    // strict: a second value after the first is refused; comments are not JSON.
    const bool completed = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true,
                                           /*ignore_comments=*/false);
    return builder.take(completed);
}

} // namespace folvane::records
