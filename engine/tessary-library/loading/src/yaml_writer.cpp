// yaml_writer.cpp - values written as one YAML document in block style, through libyaml.
#include "tessary/loading/formats.hpp"

#include "yaml_scalar.hpp"

#include <fmt/format.h>
#include <yaml.h>

#include <cmath>
#include <memory>

namespace tessary::loading {

namespace {

// Matches libyaml's write handler type. The emitter calls it whenever it flushes its buffer, so
// one document can arrive in several pieces, and returning 1 tells libyaml that the write
// succeeded.
int append_output(void* data, unsigned char* buffer, size_t size)
{
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
}

// Texts that other YAML readers take for booleans, beyond the core schema.
bool legacy_boolean(std::string_view t)
{
    // The match is exact and case-sensitive: "yes", "Yes" and "YES" are found, "yES" is not. Words
    // such as "true" are left out because yaml_resolve_plain is asked about the text first.
    for (std::string_view word : {"y", "Y", "yes", "Yes", "YES", "n", "N", "no", "No", "NO", "on", "On", "ON", "off",
                                  "Off", "OFF"})
        if (t == word)
            return true;
    return false;
}

// Turns the calls of value_write into libyaml events. The constructor opens the stream and the
// document, the write and begin/end calls add nodes, and finish() closes both and hands over the
// text. An emitter error does not stop the caller; it is kept in m_failure and comes out of
// finish().
class YamlSink final : public ValueSink {
public:
    YamlSink()
    {
        if (!yaml_emitter_initialize(&m_emitter))
            throw std::bad_alloc();
        // The emitter keeps the address of m_out, so the sink must stay where it was built; the
        // deleted copy operations keep to that.
        yaml_emitter_set_output(&m_emitter, &append_output, &m_out);
        yaml_emitter_set_unicode(&m_emitter, 1);
        yaml_event_t event;
        yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
        emit(event);
        // The last argument marks the document start as implicit, which leaves out a leading
        // "---".
        yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
        emit(event);
    }
    ~YamlSink() override { yaml_emitter_delete(&m_emitter); }
    YamlSink(const YamlSink&) = delete;
    YamlSink& operator=(const YamlSink&) = delete;

    bool human_readable() const override { return true; }

    void write_none() override { plain("null"); }
    void write_bool(bool v) override { plain(v ? "true" : "false"); }
    void write_int(std::int64_t v) override { plain(std::to_string(v)); }
    void write_float(double v) override
    {
        // fmt would print "nan" and "inf", which YAML reads as strings, so the dotted spellings
        // are written by hand.
        if (std::isnan(v))
            return plain(".nan");
        if (std::isinf(v))
            return plain(v > 0 ? ".inf" : "-.inf");
        // fmt gives the shortest text that reads back to the same double: 0.1 becomes "0.1" and
        // 1e20 becomes "1e+20", but 2.0 becomes "2" and needs the suffix below.
        std::string text = fmt::format("{}", v);
        if (text.find_first_of(".e") == std::string::npos)
            text += ".0";  // stays a float when read back
        plain(text);
    }
    void write_str(std::string_view v) override
    {
        // A text that would read back as something else is quoted.
        bool ambiguous = !yaml_resolve_plain(v).is(foundations::ValueKind::Str) || legacy_boolean(v);
        // The string "12" would resolve to an integer and "no" counts as a legacy boolean, so both
        // get double quotes. For other texts libyaml picks the style itself.
        scalar(v, ambiguous ? YAML_DOUBLE_QUOTED_SCALAR_STYLE : YAML_ANY_SCALAR_STYLE);
    }
    void write_bytes(std::span<const std::uint8_t>) override {}  // never asked: YAML is human-readable
    void begin_array(std::size_t) override
    {
        yaml_event_t event;
        yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
        emit(event);
    }
    void end_array() override
    {
        yaml_event_t event;
        yaml_sequence_end_event_initialize(&event);
        emit(event);
    }
    void begin_map(std::size_t) override
    {
        yaml_event_t event;
        yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
        emit(event);
    }
    // Keys follow the quoting rule of strings, so a key "1" is not read back as an integer.
    void write_key(std::string_view key) override { write_str(key); }
    void end_map() override
    {
        yaml_event_t event;
        yaml_mapping_end_event_initialize(&event);
        emit(event);
    }

    std::expected<std::string, std::string> finish()
    {
        yaml_event_t event;
        yaml_document_end_event_initialize(&event, 1);
        emit(event);
        yaml_stream_end_event_initialize(&event);
        emit(event);
        // Checked after the closing events because libyaml holds events back and may report a
        // problem later than the event that caused it.
        if (m_failure)
            return std::unexpected(*m_failure);
        // An open-ended last scalar makes libyaml close the document with "...".
        if (m_out.ends_with("...\n"))
            m_out.resize(m_out.size() - 4);
        return std::move(m_out);
    }

private:
    void plain(std::string_view text) { scalar(text, YAML_PLAIN_SCALAR_STYLE); }
    void scalar(std::string_view text, yaml_scalar_style_t style)
    {
        yaml_event_t event;
        // libyaml copies the text into the event, so the view need not outlive this call, and the
        // cast only fits the C signature. Both implicit flags are 1, so no tag is written for
        // plain or quoted scalars.
        yaml_scalar_event_initialize(&event, nullptr, nullptr,
                                     reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data())),
                                     static_cast<int>(text.size()), 1, 1, style);
        emit(event);
    }
    // Takes over the event in either case: libyaml owns it once emitted, and after a failure it is
    // deleted here, since the emitter no longer receives it. The first problem is the one kept.
    void emit(yaml_event_t& event)
    {
        if (m_failure) {
            yaml_event_delete(&event);
            return;
        }
        if (!yaml_emitter_emit(&m_emitter, &event))
            m_failure = m_emitter.problem ? m_emitter.problem : "emitter error";
    }

    yaml_emitter_t m_emitter;
    std::string m_out;
    std::optional<std::string> m_failure;
};

} // namespace

std::expected<std::string, std::string> yaml_encode(const Value& value)
{
    YamlSink sink;
    value_write(value, sink);
    return sink.finish();
}

} // namespace tessary::loading
