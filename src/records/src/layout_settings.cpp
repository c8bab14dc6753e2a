// layout_settings.cpp - a book's stored settings read into the layout values, and the
// font and scene-break mark the layout uses.
// Each value is taken under its own key first and then under the book settings page's
// key (in millimetres where that page stores them); a key absent or of another kind
// leaves the default.
#include "folvane/records/layout_settings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace folvane::records {

namespace {

using UnorderedJson = nlohmann::json;

// Divisor that turns stored millimetres into inches: 20 mm becomes 20 / 25.4, about 0.787.
constexpr double mm_per_inch = 25.4;

// A named page size in inches. trim_side picks width or height through a member pointer, so one
// lookup serves both sides.
struct TrimPreset {
    std::string_view name;
    double width;
    double height;
};

// The millimetre sizes divided by 25.4, as stored ("trade" is 152.4 mm wide).
constexpr std::array<TrimPreset, 4> trim_presets = {{
    {"a4", 8.267716535433072, 11.692913385826772},
    {"trade", 6.000000000000001, 9.0},
    {"pocket", 4.25, 6.8700787401574805},
    {"digest", 5.5, 8.5},
}};

// Typed lookups in the settings object: nothing when the key is absent or of another kind.
class Settings {
public:
    // Keeps a reference, not a copy: the parsed object must outlive this reader, and find relies
    // on it being a JSON object.
    explicit Settings(const UnorderedJson& object)
        : m_object(object)
    {
    }

    // The pointer leads into the parsed object, and null means the key is absent. A key stored as
    // JSON null gives a non-null pointer, which the typed lookups then turn down by kind.
    [[nodiscard]] const UnorderedJson* find(std::string_view key) const
    {
        const auto it = m_object.find(key);
        return it == m_object.end() ? nullptr : &*it;
    }
    // Integers and fractions both count, so 1 reads as 1.0, but the string "1" gives nothing.
    [[nodiscard]] std::optional<double> number(std::string_view key) const
    {
        const UnorderedJson* v = find(key);
        return v && v->is_number() ? std::optional(v->get<double>()) : std::nullopt;
    }
    [[nodiscard]] std::optional<double> millimetres(std::string_view key) const
    {
        const auto mm = number(key);
        return mm ? std::optional(*mm / mm_per_inch) : std::nullopt;
    }
    [[nodiscard]] std::optional<std::string> text(std::string_view key) const
    {
        const UnorderedJson* v = find(key);
        return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
    }
    [[nodiscard]] std::optional<bool> boolean(std::string_view key) const
    {
        const UnorderedJson* v = find(key);
        return v && v->is_boolean() ? std::optional(v->get<bool>()) : std::nullopt;
    }
    // A non-negative JSON integer that fits 32 bits; a larger one is passed over rather
    // than cut to its low bits.
    [[nodiscard]] std::optional<std::uint32_t> count(std::string_view key) const
    {
        const UnorderedJson* v = find(key);
        // Goes by the stored kind, not the value: 12 passes, while 12.0 is a floating-point number
        // and is refused.
        if (!v || !v->is_number_integer())
            return std::nullopt;
        if (v->is_number_unsigned()) {
            const auto u = v->get<std::uint64_t>();
            return u <= std::numeric_limits<std::uint32_t>::max() ? std::optional(static_cast<std::uint32_t>(u))
                                                                  : std::nullopt;
        }
        // The parser stores integers without a minus sign as unsigned, so parsed text gets here
        // with a negative such as -3. The range is checked before the cast, which would otherwise
        // wrap it to a huge count.
        const auto i = v->get<std::int64_t>();
        if (i < 0 || i > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        return static_cast<std::uint32_t>(i);
    }

private:
    const UnorderedJson& m_object;
};

// An empty value leaves the field as it was, which is how defaults survive. T is deduced from both
// arguments, so the field and the lookup must have exactly the same type.
template <class T>
void set(T& field, std::optional<T> value)
{
    if (value)
        field = std::move(*value);
}

// One side of the page: its own key, else "trimSize", else the custom size alone.
std::optional<double> trim_side(const Settings& s, std::string_view inches_key, std::string_view custom_key,
                                double TrimPreset::*side)
{
    // The side's own key wins over any "trimSize" and is already in inches. Each side is resolved
    // separately, so the width may come from here and the height from a preset.
    if (auto inches = s.number(inches_key))
        return inches;
    // Zero or a negative size counts as not given, so the default side stays; 210 mm gives about
    // 8.27 inches.
    auto custom = [&]() -> std::optional<double> {
        const auto mm = s.number(custom_key);
        return mm && *mm > 0 ? std::optional(*mm / mm_per_inch) : std::nullopt;
    };
    const auto size = s.text("trimSize");
    if (!size)
        return custom();
    for (const auto& preset : trim_presets)
        if (preset.name == *size)
            return preset.*side;
    // A name that is neither a preset nor "custom" gives nothing, even when custom sizes are
    // stored beside it.
    return *size == "custom" ? custom() : std::nullopt;
}

} // namespace

// Reads a whole number with at most one leading plus: "+12" gives 12, while "", " 12" and "++12"
// give nothing.
std::optional<std::uint32_t> font_size_from_text(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt; // from_chars alone would take a "-"
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "11.5" stops at the point and "12pt" at the p, so both are
    // refused, as is a number past 32 bits.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> decimal_from_text(std::string_view text)
{
    // from_chars takes no leading plus, so one is removed first. It is remembered because "+-1.5"
    // would otherwise pass as -1.5; a plain "-1.5" does read.
    const bool plus = text.starts_with('+');
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || (plus && text.front() == '-'))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A spacing of "inf" or "nan" would lay out no page at all.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Starts from the defaults and overwrites just the values that read. A first key of the wrong kind
// counts as absent, so its fallback is still tried: "margin_top" stored as a string with
// "marginTop" at 25.4 gives 1 inch.
LayoutSettings read_layout_settings(std::string_view settings_json)
{
    LayoutSettings out;
    // With exceptions off, malformed text yields a discarded value, which is not an object, so it
    // ends in the defaults just as an array or a bare number does.
    const auto parsed = UnorderedJson::parse(settings_json, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object())
        return out;
    const Settings s(parsed);

    set(out.trim_width, trim_side(s, "trim_width", "customWidth", &TrimPreset::width));
    set(out.trim_height, trim_side(s, "trim_height", "customHeight", &TrimPreset::height));
    set(out.margin_top, s.number("margin_top").or_else([&] { return s.millimetres("marginTop"); }));
    set(out.margin_bottom, s.number("margin_bottom").or_else([&] { return s.millimetres("marginBottom"); }));
    set(out.margin_inside, s.number("margin_inside").or_else([&] { return s.millimetres("marginInner"); }));
    set(out.margin_outside, s.number("margin_outside").or_else([&] { return s.millimetres("marginOuter"); }));
    set(out.gutter, s.number("gutter"));
    // Here the book settings page's own key comes first.
    set(out.header_rule, s.boolean("headerRule").or_else([&] { return s.boolean("header_rule"); }));
    set(out.font_family, s.text("font_family").or_else([&] { return s.text("bodyFont"); }));
    set(out.font_size, s.count("font_size").or_else([&] {
        // This key is read as text: "11" gives 11, and a JSON number stored here is passed over.
        const auto size = s.text("bodySize");
        return size ? font_size_from_text(*size) : std::nullopt;
    }));
    set(out.first_line_indent, s.number("first_line_indent"));
    set(out.paragraph_spacing, s.count("paragraph_spacing"));
    set(out.header_style, s.text("header_style"));
    set(out.numbering_position, s.text("numbering_position"));
    set(out.chapter_drop, s.number("chapter_drop"));
    set(out.line_height, s.number("line_height").or_else([&] {
        const auto spacing = s.text("lineSpacing");
        return spacing ? decimal_from_text(*spacing) : std::nullopt;
    }));
    if (auto heading = s.text("headingFont"))
        out.heading_font = std::move(*heading);
    set(out.recto_chapter_start, s.boolean("recto_chapter_start"));
    set(out.scene_break_style, s.text("scene_break_style"));
    set(out.scene_break_custom, s.text("scene_break_custom"));
    set(out.structure, s.text("structure"));
    set(out.toc_depth, s.text("toc_depth"));
    return out;
}

namespace {

// False for a blank name or a generic family, which picks no particular font. The match is exact
// after trimming spaces and tabs, so " serif " is generic but "Georgia, serif" counts as a name.
bool names_a_font(std::string_view family)
{
    while (!family.empty() && (family.front() == ' ' || family.front() == '\t'))
        family.remove_prefix(1);
    while (!family.empty() && (family.back() == ' ' || family.back() == '\t'))
        family.remove_suffix(1);
    constexpr std::string_view generic[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"};
    return !family.empty() && std::find(std::begin(generic), std::end(generic), family) == std::end(generic);
}

} // namespace

// Tries the preferred family, then the layout's, then the built-in default. Trimming serves the
// test alone; the chosen name is returned with its spaces.
std::string book_font_family(const LayoutSettings& layout, std::string_view preferred)
{
    if (names_a_font(preferred))
        return std::string(preferred);
    if (names_a_font(layout.font_family))
        return layout.font_family;
    return LayoutSettings{}.font_family;
}

// The mark is never empty: even "blank" gives one space.
std::string scene_break_mark(const LayoutSettings& layout)
{
    const std::string& style = layout.scene_break_style;
    if (style == "line")
        return "\u2014\u2014\u2014";
    if (style == "fleuron")
        return "\u2767";
    if (style == "blank")
        return " ";
    // A custom mark made up of spaces, tabs and newlines is passed over and ends in the asterisks
    // below, as does an unknown style.
    if (style == "custom" && layout.scene_break_custom.find_first_not_of(" \t\n") != std::string::npos)
        return layout.scene_break_custom;
    return "*\u2003*\u2003*";
}

} // namespace folvane::records
