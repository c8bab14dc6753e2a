// manifest.cpp - "tessary.toml" through toml++ into a PackageManifest.
//
// The reader walks each table's entries in the order of the file (toml++ keeps them
// sorted, so they are put back by position), matches keys to fields byte for byte, and
// reads every value with the reader of its field's type; a value of the wrong kind fails
// with "invalid type: {found}, expected {wanted}". Positions come from toml++ as lines and
// character columns and become byte offsets through the text's line starts.
//
// toml++ limits the nesting of arrays and inline tables but not that of dotted keys and
// table headers, and it frees deep trees recursively; a text whose tables could nest
// beyond the limit is refused before toml++ builds it.
#include "tessary/eval/manifest.hpp"

#include "tessary/diag/source_result.hpp"
#include "tessary/loading/data_error.hpp"
#include "tessary/loading/toml_nesting.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

namespace tessary::eval {

namespace {

using syntax::PackageManifest;
using syntax::ToolValue;

// The result of the readers below. An error gathers its details on the way out: the reader sets
// the message and mostly the range, walk adds the keys, and package_manifest_read adds the source
// text.
template <typename T>
using Read = std::expected<T, ManifestError>;

// The marker under which a datetime is seen where a table is read.
constexpr std::string_view datetime_marker = "$__toml_private_datetime";

// --- positions ---

class Places {
public:
    // Keeps a view of the text, which must outlive this object, and the byte offset at which each
    // line begins: "ab\ncd" gives 0 and 3.
    explicit Places(std::string_view text) : m_text(text)
    {
        // The first line begins at 0 even in an empty text, so the list is never empty and offset
        // may subtract one from its size.
        m_starts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                m_starts.push_back(i + 1);
    }

    // The byte offset of a 1-based line and character column, clamped to the line.
    [[nodiscard]] std::size_t offset(const toml::source_position& position) const
    {
        if (position.line == 0)
            return 0;
        const std::size_t line = std::min<std::size_t>(position.line - 1, m_starts.size() - 1);
        const std::size_t start = m_starts[line];
        const std::size_t column = position.column > 0 ? position.column - 1 : 0;
        // Columns count characters while offsets count bytes, so the column cannot simply be added
        // to the start; the two differ after a non-ASCII character.
        return start + loading::offset_of_line_col(m_text.substr(start), 0, column);
    }

    [[nodiscard]] std::pair<std::size_t, std::size_t> range(const toml::source_region& region) const
    {
        // The end is raised to the start if it lies before it. A region with an unset end would
        // otherwise run backwards to 0; now it is an empty range at its start.
        const std::size_t start = offset(region.begin);
        return {start, std::max(start, offset(region.end))};
    }

private:
    std::string_view m_text;
    std::vector<std::size_t> m_starts;
};

// --- messages ---

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // char may be signed, and then a byte such as 0xC3 would be negative and count as a
        // control character below. As unsigned it passes through, which keeps UTF-8 sequences
        // whole.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F)
                out += fmt::format("\\u{{{:x}}}", byte);
            else
                out += c;
        }
    }
    return out + "\"";
}

// Shortest digits that read back, never an exponent, always a decimal point.
std::string float_text(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Fixed notation can be long: the largest double has 309 digits before the point, and the
    // smallest takes 326 characters. Both fit the buffer with room to spare.
    std::array<char, 400> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    std::string out(buffer.data(), ec == std::errc() ? end : buffer.data());
    // A whole number is printed without a point, so 3 becomes "3.0" and a message cannot be
    // mistaken for one about an integer.
    if (out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

// What was found, as a wrong-kind message names it.
std::string found(const toml::node& node)
{
    // With 5 where a string belongs, the message reads "invalid type: integer `5`, expected a
    // string". Arrays and tables are named by kind alone, without their contents.
    switch (node.type()) {
    case toml::node_type::string: return "string " + quoted(node.as_string()->get());
    case toml::node_type::integer: return fmt::format("integer `{}`", node.as_integer()->get());
    case toml::node_type::floating_point: return fmt::format("floating point `{}`", float_text(node.as_floating_point()->get()));
    case toml::node_type::boolean: return fmt::format("boolean `{}`", node.as_boolean()->get());
    case toml::node_type::array: return "sequence";
    default: return "map";  // tables, and datetimes where no table is taken
    }
}

// toml++ has separate node types for a date, a time and the two together; the reader treats them
// as one kind.
bool is_datetime(const toml::node& node)
{
    return node.is_date() || node.is_time() || node.is_date_time();
}

std::string datetime_text(const toml::node& node)
{
    // At most one of the casts succeeds, as a node has one type. For a node that is no datetime
    // the text is empty, so callers ask is_datetime first.
    std::ostringstream out;
    if (const auto* date = node.as_date())
        out << date->get();
    else if (const auto* time = node.as_time())
        out << time->get();
    else if (const auto* both = node.as_date_time())
        out << both->get();
    return out.str();
}

syntax::TomlDatetime datetime_of(const toml::node& node)
{
    // Parts that were not written stay unset: 2024-05-01 fills the date alone, and 07:30:00 the
    // time alone.
    syntax::TomlDatetime out;
    auto date_of = [](const toml::date& d) {
        return syntax::TomlDatetime::Date{d.year, d.month, d.day};
    };
    auto time_of = [](const toml::time& t) {
        return syntax::TomlDatetime::Time{t.hour, t.minute, t.second, t.nanosecond};
    };
    if (const auto* date = node.as_date()) {
        out.date = date_of(date->get());
    } else if (const auto* time = node.as_time()) {
        out.time = time_of(time->get());
    } else if (const auto* both = node.as_date_time()) {
        out.date = date_of(both->get().date);
        out.time = time_of(both->get().time);
        // An offset is present when the text gave one: +02:00 becomes 120 minutes. A local date
        // and time leaves it unset, which is not the same as an offset of zero.
        if (both->get().offset)
            out.offset_minutes = both->get().offset->minutes;
    }
    return out;
}

// --- the reader ---

class Reader {
public:
    // This must be the very text the table was parsed from, because the nodes' lines and columns
    // are looked up in it, and it must outlive the reader.
    explicit Reader(std::string_view text) : m_places(text) {}

    [[nodiscard]] Read<PackageManifest> manifest(const toml::table& root) const
    {
        PackageManifest manifest;
        bool has_package = false;
        // The walk fills the manifest through this callback. A failure inside returns from the
        // callback, so walk still gets to add the key, such as "package", to the error.
        auto filled = walk(root, manifest.unrecognised_keys, [&](std::string_view key, const toml::node& value) -> Read<bool> {
            if (key == "package") {
                manifest.package = TESSARY_TRY(record_table(value, "struct PackageInfo", "name", [&](const toml::table& t) { return package_info(t); }));
                has_package = true;
            } else if (key == "template") {
                manifest.template_ = TESSARY_TRY(record_table(value, "struct TemplateInfo", "path", [&](const toml::table& t) { return template_info(t); }));
            } else if (key == "tool") {
                manifest.tool = TESSARY_TRY(tool_info(value));
            } else {
                return false;
            }
            return true;
        });
        if (!filled)
            return std::unexpected(std::move(filled).error());
        // Checked after the walk, so a wrong value elsewhere in the file is reported before the
        // missing table. The error has no range, since no enclosing value exists to point at.
        if (!has_package)
            return std::unexpected(ManifestError{"missing field `package`", {}, {}, {}});
        return manifest;
    }

private:
    Places m_places;

    [[nodiscard]] ManifestError at(std::string message, const toml::node& node) const
    {
        return ManifestError{std::move(message), m_places.range(node.source()), {}, {}};
    }
    [[nodiscard]] ManifestError wrong_kind(const toml::node& node, std::string_view expected) const
    {
        return at(fmt::format("invalid type: {}, expected {}", found(node), expected), node);
    }

    // Walks the entries of a table in the order of the file; `field` reads the value of a
    // key it knows and answers false for others, whose names are kept.
    template <typename Field>
    [[nodiscard]] Read<void> walk(const toml::table& table, syntax::UnrecognisedKeys& unrecognised, Field&& field) const
    {
        // Pointers into the table, which outlives the walk, so that the entries can be reordered
        // without copying nodes.
        std::vector<std::pair<const toml::key*, const toml::node*>> entries;
        for (const auto& [key, value] : table)
            entries.emplace_back(&key, &value);
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            const auto& x = a.first->source().begin;
            const auto& y = b.first->source().begin;
            return x.line != y.line ? x.line < y.line : x.column < y.column;
        });
        for (const auto& [key, value] : entries) {
            Read<bool> known = field(key->str(), *value);
            if (!known) {
                ManifestError error = std::move(known).error();
                // The innermost place wins. An error without a range, such as a missing field,
                // takes the range of the value being read, here the table that lacks the field.
                if (!error.range)
                    error.range = m_places.range(value->source());
                // Nested walks put their keys in front as the error travels outwards: a bad name
                // is ["name"] after the inner walk and ["package", "name"] after the outer one.
                error.key_path.insert(error.key_path.begin(), std::string(key->str()));
                return std::unexpected(std::move(error));
            }
            if (!*known)
                unrecognised.insert(std::string(key->str()));
        }
        return {};
    }

    // A record from a table; a datetime reads as a table holding only the marker, so it
    // lacks the first required field.
    template <typename Table>
    [[nodiscard]] auto record_table(const toml::node& node, std::string_view expected, std::string_view first_required,
                                    Table&& table) const -> decltype(table(std::declval<const toml::table&>()))
    {
        // The return type is that of the callback, so one function serves both records. `package =
        // 2024-05-01` ends in "missing field `name`" and not in a wrong-kind message.
        if (const auto* t = node.as_table())
            return table(*t);
        if (is_datetime(node))
            return std::unexpected(at(fmt::format("missing field `{}`", first_required), node));
        return std::unexpected(wrong_kind(node, expected));
    }

    [[nodiscard]] Read<std::string> text(const toml::node& node) const
    {
        if (const auto* s = node.as_string())
            return std::string(s->get());
        return std::unexpected(wrong_kind(node, "a string"));
    }

    [[nodiscard]] Read<std::vector<std::string>> texts(const toml::node& node) const
    {
        // The first item that is not a string ends the read. Its error carries the range of that
        // item, while the key path names the list alone, as array positions are not recorded.
        const auto* array = node.as_array();
        if (array == nullptr)
            return std::unexpected(wrong_kind(node, "a sequence"));
        std::vector<std::string> out;
        for (const toml::node& item : *array)
            out.push_back(TESSARY_TRY(text(item)));
        return out;
    }

    // A version or bound text through its parser; the parser's message at the string.
    template <typename Parse>
    [[nodiscard]] auto version(const toml::node& node, Parse parse) const
        -> Read<typename decltype(parse(std::string_view()))::value_type>
    {
        // A value that is no string fails before the parser is asked. The result type comes from
        // the parser, so versions and version bounds share this function.
        std::string written = TESSARY_TRY(text(node));
        auto parsed = parse(written);
        if (!parsed)
            return std::unexpected(at(std::move(parsed).error(), node));
        return *parsed;
    }

    [[nodiscard]] Read<syntax::PackageInfo> package_info(const toml::table& table) const
    {
        syntax::PackageInfo info;
        // The flags record which required keys were seen; an empty string that was written counts
        // as present.
        bool name = false, version_seen = false, entrypoint = false;
        auto filled = walk(table, info.unrecognised_keys, [&](std::string_view key, const toml::node& value) -> Read<bool> {
            if (key == "name") {
                info.name = TESSARY_TRY(text(value));
                name = true;
            } else if (key == "version") {
                info.version = TESSARY_TRY(version(value, &syntax::package_version_parse));
                version_seen = true;
            } else if (key == "entrypoint") {
                info.entrypoint = TESSARY_TRY(text(value));
                entrypoint = true;
            } else if (key == "compiler") {
                // No flag is kept for the compiler bound, so a package may leave it out.
                info.compiler = TESSARY_TRY(version(value, &syntax::version_bound_parse));
            } else if (auto* list = text_list_field(info, key)) {
                *list = TESSARY_TRY(texts(value));
            } else if (auto* optional = optional_text_field(info, key)) {
                *optional = TESSARY_TRY(text(value));
            } else {
                return false;
            }
            return true;
        });
        if (!filled)
            return std::unexpected(std::move(filled).error());
        // The first missing field in this order is reported: a table with just a name fails with
        // `version`, even if the entry point is missing as well. The outer walk adds the range and
        // the key "package".
        for (auto [present, key] : {std::pair{name, "name"}, {version_seen, "version"}, {entrypoint, "entrypoint"}})
            if (!present)
                return std::unexpected(ManifestError{fmt::format("missing field `{}`", key), {}, {}, {}});
        return info;
    }

    // Gives the place in `info` where the list is stored, or null for a key that is no list, which
    // lets package_info go on to the optional texts. A new list key needs its line here and
    // nothing in package_info.
    static std::vector<std::string>* text_list_field(syntax::PackageInfo& info, std::string_view key)
    {
        if (key == "authors")
            return &info.authors;
        if (key == "keywords")
            return &info.keywords;
        if (key == "categories")
            return &info.categories;
        if (key == "disciplines")
            return &info.disciplines;
        if (key == "exclude")
            return &info.exclude;
        return nullptr;
    }

    // The same lookup for single texts. A null answer here makes the key unrecognised; a key that
    // is not written leaves its field without a value, unlike one written as an empty string.
    static std::optional<std::string>* optional_text_field(syntax::PackageInfo& info, std::string_view key)
    {
        if (key == "license")
            return &info.license;
        if (key == "description")
            return &info.description;
        if (key == "homepage")
            return &info.homepage;
        if (key == "repository")
            return &info.repository;
        return nullptr;
    }

    [[nodiscard]] Read<syntax::TemplateInfo> template_info(const toml::table& table) const
    {
        // Path and entry point are required and the thumbnail is not. The texts are stored as
        // written; whether the files exist is not looked at here.
        syntax::TemplateInfo info;
        bool path = false, entrypoint = false;
        auto filled = walk(table, info.unrecognised_keys, [&](std::string_view key, const toml::node& value) -> Read<bool> {
            if (key == "path") {
                info.path = TESSARY_TRY(text(value));
                path = true;
            } else if (key == "entrypoint") {
                info.entrypoint = TESSARY_TRY(text(value));
                entrypoint = true;
            } else if (key == "thumbnail") {
                info.thumbnail = TESSARY_TRY(text(value));
            } else {
                return false;
            }
            return true;
        });
        if (!filled)
            return std::unexpected(std::move(filled).error());
        for (auto [present, key] : {std::pair{path, "path"}, {entrypoint, "entrypoint"}})
            if (!present)
                return std::unexpected(ManifestError{fmt::format("missing field `{}`", key), {}, {}, {}});
        return info;
    }

    // Every key of the tool table is a tool whose value must be a table. A datetime in
    // either place reads as the marker table holding the datetime's text.
    [[nodiscard]] Read<syntax::ToolInfo> tool_info(const toml::node& node) const
    {
        // This has to come before the table check, which would report a datetime as a plain "map".
        // The marker goes last in the key path, and the outer walk puts "tool" in front of it.
        if (is_datetime(node)) {
            ManifestError error = at(fmt::format("invalid type: string {}, expected a map", quoted(datetime_text(node))), node);
            error.key_path.emplace_back(datetime_marker);
            return std::unexpected(std::move(error));
        }
        const auto* table = node.as_table();
        if (table == nullptr)
            return std::unexpected(wrong_kind(node, "struct ToolInfo"));
        syntax::ToolInfo info;
        // Stays empty, as the callback below either accepts a key or fails; it is there because
        // walk asks for a place to put unknown names.
        syntax::UnrecognisedKeys none;
        auto filled = walk(*table, none, [&](std::string_view key, const toml::node& value) -> Read<bool> {
            ToolValue::Table tool;
            // A datetime directly under a tool's name becomes a one-entry table with its text,
            // while one deeper in a tool's table keeps its separate parts through datetime_of.
            if (is_datetime(value))
                tool.emplace(std::string(datetime_marker), ToolValue{datetime_text(value)});
            else if (const auto* entries = value.as_table())
                tool = tool_table(*entries);
            else
                return std::unexpected(wrong_kind(value, "a map"));
            info.tables.emplace(std::string(key), std::move(tool));
            return true;
        });
        if (!filled)
            return std::unexpected(std::move(filled).error());
        return info;
    }

    // No walk is needed here: this conversion has no failure to report, so neither the order of
    // the file nor a key path matters.
    static ToolValue::Table tool_table(const toml::table& table)
    {
        ToolValue::Table out;
        for (const auto& [key, value] : table)
            out.emplace(std::string(key.str()), tool_value(value));
        return out;
    }

    // Converts by value and calls itself for arrays and tables. The depth of that recursion is
    // bounded by the nesting check made before the text is parsed.
    static ToolValue tool_value(const toml::node& node)
    {
        switch (node.type()) {
        case toml::node_type::string: return ToolValue{std::string(node.as_string()->get())};
        case toml::node_type::integer: return ToolValue{node.as_integer()->get()};
        case toml::node_type::floating_point: return ToolValue{node.as_floating_point()->get()};
        case toml::node_type::boolean: return ToolValue{node.as_boolean()->get()};
        case toml::node_type::array: {
            std::vector<ToolValue> items;
            for (const toml::node& item : *node.as_array())
                items.push_back(tool_value(item));
            return ToolValue{std::move(items)};
        }
        case toml::node_type::table: return ToolValue{tool_table(*node.as_table())};
        // Once the cases above are taken, what remains of a parsed document is dates, times and
        // the two together.
        default: return ToolValue{datetime_of(node)};
        }
    }
};

} // namespace

// Three stages, each of which can end the read: the nesting check, the parse by toml++, and the
// reader that fills the fields.
std::expected<PackageManifest, ManifestError> package_manifest_read(std::string_view text)
{
    // All failures leave through here, so each error owns a copy of the text its range refers to
    // and stays usable after the caller's text is gone.
    auto failed = [&](ManifestError error) {
        error.source = std::string(text);
        return std::unexpected(std::move(error));
    };
    // A nesting equal to the limit is still accepted. The check works on the raw text and must
    // stay ahead of the parse, since a tree that has been built also has to be freed.
    if (loading::toml_deepest_nesting(text, manifest_nesting_limit) > manifest_nesting_limit)
        return failed(ManifestError{fmt::format("exceeded maximum nested value depth of {}", manifest_nesting_limit),
                                    {}, {}, {}});
    // Declared outside the try block because the reader below still needs the nodes after the
    // parse.
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error& error) {
        // The line starts are worked out here for the failure alone; on success the Reader builds
        // its own. A syntax error has a range but no key path, as no table was walked.
        const Places places(text);
        return failed(ManifestError{std::string(error.description()), places.range(error.source()), {}, {}});
    }
    auto manifest = Reader(text).manifest(root);
    if (!manifest)
        return failed(std::move(manifest).error());
    return manifest;
}

} // namespace tessary::eval
