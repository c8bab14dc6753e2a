// toml_writer.cpp - dictionaries written as TOML documents, keeping the dictionary's order.
//
// The value is first mapped by value_write into a tree of plain values (none entries of
// dictionaries left out), then laid out: simple entries of a table, then its sub-tables
// as [sections] and its arrays of tables as [[sections]].
#include "tessary/loading/formats.hpp"

#include "tree_sink.hpp"

#include <fmt/format.h>

#include <cmath>
#include <vector>

namespace tessary::loading {

namespace {

using foundations::Str;
using foundations::ValueKind;

// Writes a dictionary as TOML in two stages that meet in a tree of Values. value_write feeds a
// PlainTreeSink, which builds the tree through ValueOps and remembers whether a none had to be
// written. toml_encode gives up if so; otherwise TomlLayout walks the tree recursively and appends
// to one string. is_section decides which entries get a header, and inline_value spells out the
// others on a single line.
struct ValueOps {
    static Value make_list() { return Value(Array()); }
    static Value make_map() { return Value(Dictionary()); }
    static bool is_list(const Value& node) { return node.is(ValueKind::Array); }
    static void push(Value& list, Value node) { list.as_array_mut().push(std::move(node)); }
    static void set(Value& map, std::string key, Value node) { map.as_dict_mut().insert(Str(key), std::move(node)); }
};

// Collects the mapped tree; none outside a dictionary entry cannot be written.
class PlainTreeSink final : public TreeSink<Value, ValueOps> {
public:
    bool human_readable() const override { return true; }
    bool skips_none_entries() const override { return true; }

    // The flag only records the failure. A placeholder is still put, so the tree stays in step and
    // any key waiting for its value is used up.
    void write_none() override { m_failed = true; put(Value()); }
    void write_bool(bool v) override { put(Value(v)); }
    void write_int(std::int64_t v) override { put(Value(v)); }
    void write_float(double v) override { put(Value(v)); }
    void write_str(std::string_view v) override { put(Value(Str(v))); }
    void write_bytes(std::span<const std::uint8_t>) override {}  // never asked: TOML is human-readable

    [[nodiscard]] bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

// Tells whether a key can stand without quotes: ASCII letters, digits, _ and - only. An empty key
// needs quotes, so it is refused before the loop, which would accept it.
bool bare_key(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                out += fmt::format("\\u{:04X}", static_cast<unsigned char>(c));
            else
                out += c;
        }
    }
    return out + "\"";
}

std::string key_text(std::string_view key) { return bare_key(key) ? std::string(key) : quoted(key); }

bool is_table_array(const Value& v)
{
    // An empty array must stay inline as []. As a section it would produce no [[header]] at all,
    // and its key would vanish from the output.
    if (!v.is(ValueKind::Array) || v.as_array().empty())
        return false;
    // One item of another kind keeps the whole array inline, with its dictionaries written as {
    // ... }.
    for (const Value& item : v.as_array().items())
        if (!item.is(ValueKind::Dictionary))
            return false;
    return true;
}

// Both passes of TomlLayout::table use this test, so each entry is written by exactly one of them.
bool is_section(const Value& v) { return v.is(ValueKind::Dictionary) || is_table_array(v); }

// Recurses for arrays and dictionaries and adds no line breaks, since an inline table has to stay
// on one line.
std::string inline_value(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Bool: return v.as_bool() ? "true" : "false";
    case ValueKind::Int: return std::to_string(v.as_int());
    case ValueKind::Float: {
        double f = v.as_float();
        // nan and the infinities are handled before formatting, because the check for a missing
        // fraction below would add .0 to them.
        if (std::isnan(f))
            return "nan";
        if (std::isinf(f))
            return f > 0 ? "inf" : "-inf";
        // fmt prints 1.0 as 1, which would read back as an integer, so .0 is added. 1e+20 already
        // has an exponent and is left alone.
        std::string text = fmt::format("{}", f);
        if (text.find_first_of(".e") == std::string::npos)
            text += ".0";
        return text;
    }
    case ValueKind::Str: return quoted(v.as_str().view());
    case ValueKind::Array: {
        std::string out = "[";
        const auto items = v.as_array().items();
        for (std::size_t i = 0; i < items.size(); ++i)
            out += (i ? ", " : "") + inline_value(items[i]);
        return out + "]";
    }
    case ValueKind::Dictionary: {
        const Dictionary& d = v.as_dict();
        if (d.empty())
            return "{}";
        std::string out = "{ ";
        for (std::size_t i = 0; i < d.size(); ++i)
            out += (i ? ", " : "") + key_text(d.key_at(i).view()) + " = " + inline_value(d.value_at(i));
        return out + " }";
    }
    default: return "\"\"";  // not reached: the tree holds only the kinds above
    }
}

class TomlLayout {
public:
    explicit TomlLayout(bool pretty) : m_pretty(pretty) {}

    // Writes one table's body; path is its full dotted name, empty for the root. Simple entries go
    // first because, after a header, key lines belong to that section: {a: {x: 1}, b: 2} must give
    // b = 2 before [a], or b would land inside a.
    void table(const Dictionary& d, const std::string& path, std::size_t depth)
    {
        for (std::size_t i = 0; i < d.size(); ++i)
            if (!is_section(d.value_at(i)))
                m_out += indent(depth) + key_text(d.key_at(i).view()) + " = " + inline_value(d.value_at(i)) + "\n";
        for (std::size_t i = 0; i < d.size(); ++i) {
            const Value& v = d.value_at(i);
            if (!is_section(v))
                continue;
            // Headers name the path from the root, so each level adds its key, quoted where
            // needed: b inside a becomes a.b.
            std::string sub = path.empty() ? key_text(d.key_at(i).view()) : path + "." + key_text(d.key_at(i).view());
            // Top-level sections are not indented; each level below them goes one step further, so
            // [a.b] gets two spaces when pretty.
            std::size_t inner = path.empty() ? 0 : depth + 1;
            if (v.is(ValueKind::Dictionary)) {
                header(inner, "[" + sub + "]");
                table(v.as_dict(), sub, inner);
            } else {
                // Each item is written completely, sub-tables included, before the next header,
                // because TOML attaches [a.b] to the latest [[a]] item.
                for (const Value& item : v.as_array().items()) {
                    header(inner, "[[" + sub + "]]");
                    table(item.as_dict(), sub, inner);
                }
            }
        }
    }

    // Moves the text out, so it is meant to be called once, after the layout is done.
    std::string take() { return std::move(m_out); }

private:
    std::string indent(std::size_t depth) const { return m_pretty ? std::string(2 * depth, ' ') : std::string(); }
    void header(std::size_t depth, const std::string& text)
    {
        // A blank line separates sections in pretty output, but none is put at the top of the
        // document.
        if (!m_out.empty())
            m_out += m_pretty ? "\n" : "";
        m_out += indent(depth) + text + "\n";
    }

    bool m_pretty;
    std::string m_out;
};

} // namespace

std::expected<std::string, std::string> toml_encode(const Dictionary& dict, bool pretty)
{
    PlainTreeSink sink;
    value_write(Value(dict), sink);
    // Checked before the layout, because inline_value has no spelling for none and relies on such
    // trees being turned away here.
    if (sink.failed())
        return std::unexpected(std::string("unsupported None value"));
    TomlLayout layout(pretty);
    Value tree = sink.take();
    layout.table(tree.as_dict(), "", 0);
    return layout.take();
}

} // namespace tessary::loading
