// json_writer.cpp - values written as JSON, compact or indented by two spaces.
#include "tessary/loading/formats.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <vector>

namespace tessary::loading {

namespace {

using Json = nlohmann::ordered_json;

// Builds the JSON tree; the stack holds the open arrays and objects.
class JsonSink final : public ValueSink {
public:
    bool human_readable() const override { return true; }

    void write_none() override { put(Json(nullptr)); }
    void write_bool(bool v) override { put(Json(v)); }
    void write_int(std::int64_t v) override { put(Json(v)); }
    // NaN and the infinities have no JSON form.
    void write_float(double v) override { put(std::isfinite(v) ? Json(v) : Json(nullptr)); }
    void write_str(std::string_view v) override { put(Json(std::string(v))); }
    void write_bytes(std::span<const std::uint8_t>) override {}  // never asked: JSON is human-readable
    void begin_array(std::size_t) override { m_stack.push_back(Json::array()); }
    void end_array() override { close(); }
    void begin_map(std::size_t) override { m_stack.push_back(Json::object()); }
    void write_key(std::string_view key) override { m_keys.emplace_back(key); }
    void end_map() override { close(); }

    Json take() { return std::move(m_root); }

private:
    void put(Json value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
        } else if (m_stack.back().is_array()) {
            m_stack.back().push_back(std::move(value));
        } else {
            m_stack.back()[m_keys.back()] = std::move(value);
            m_keys.pop_back();
        }
    }
    void close()
    {
        Json done = std::move(m_stack.back());
        m_stack.pop_back();
        put(std::move(done));
    }

    Json m_root;
    std::vector<Json> m_stack;
    std::vector<std::string> m_keys;
};

} // namespace

std::expected<std::string, std::string> json_encode(const Value& value, bool pretty)
{
    JsonSink sink;
    value_write(value, sink);
    try {
        return sink.take().dump(pretty ? 2 : -1);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace tessary::loading
