// json_writer.cpp - values written as JSON, compact or indented by two spaces.
#include "tessary/loading/formats.hpp"

#include "tree_sink.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace tessary::loading {

namespace {

using Json = nlohmann::ordered_json;

// Serialises a Value in two stages. value_write drives a JsonSink, whose write methods wrap each
// scalar as a node and pass it to put, which attaches it to the innermost open container through
// JsonOps. The finished root is then dumped as text, with keys in the order they were written,
// because ordered_json keeps insertion order.
struct JsonOps {
    static Json make_list() { return Json::array(); }
    static Json make_map() { return Json::object(); }
    static bool is_list(const Json& node) { return node.is_array(); }
    static void push(Json& list, Json node) { list.push_back(std::move(node)); }
    // A repeated key overwrites the earlier value but keeps its first position.
    static void set(Json& map, std::string key, Json node) { map[key] = std::move(node); }
};

class JsonSink final : public TreeSink<Json, JsonOps> {
public:
    bool human_readable() const override { return true; }

    void write_none() override { put(Json(nullptr)); }
    void write_bool(bool v) override { put(Json(v)); }
    void write_int(std::int64_t v) override { put(Json(v)); }
    // NaN and the infinities have no JSON form.
    void write_float(double v) override { put(std::isfinite(v) ? Json(v) : Json(nullptr)); }
    void write_str(std::string_view v) override { put(Json(std::string(v))); }
    void write_bytes(std::span<const std::uint8_t>) override {}  // never asked: JSON is human-readable
};

} // namespace

std::expected<std::string, std::string> json_encode(const Value& value, bool pretty)
{
    JsonSink sink;
    value_write(value, sink);
    // dump throws on strings that are not valid UTF-8, and the catch turns that into the error
    // result. An indent of -1 puts everything on one line.
    try {
        return sink.take().dump(pretty ? 2 : -1);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace tessary::loading
