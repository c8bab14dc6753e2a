// raw_theme_source.cpp - tmTheme files read into themes, and the `theme` field's value.
#include "tessary/text_elements/raw_theme_source.hpp"

#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/loading/derived.hpp"
#include "tessary/loading/formats.hpp"
#include "tessary/geometry/color.hpp"

#include <algorithm>
#include <string>

namespace tessary::text {

namespace fnd = tessary::foundations;
using loading::DataError;
using loading::DataErrorPos;

namespace {

// Reads tmTheme property lists into themes and ties the theme setting to the values of the
// language. resolve_raw_theme loads the source and passes its text to parse_tmtheme, which walks
// the decoded XML through node_of and plist_dict and gives each scope string to raw_theme_rule_of.
// Failures travel up as DataError and are turned into reported diagnostics in resolve_raw_theme.
// The functions at the end cast, compare and hash the setting, relying on the source and a hash of
// its bytes instead of comparing parsed rules.
constexpr std::string_view what = "failed to parse theme";

DataError theme_error(std::string_view cause) { return DataError::make(DataErrorPos::none(), what, cause); }

// The XML reader's failure, worded as the theme's.
DataError theme_error_of(const DataError& xml)
{
    // Keeps only the cause inside the parentheses, so that the XML wording does not appear within
    // the theme's own. The position in the text is carried over.
    const std::size_t open = xml.message.find(" (");
    // The 3 stands for the two characters of " (" and the closing ")". For "bad (x)" the size is 7
    // and open is 3, which leaves one character from index 5: "x". A message of another shape is
    // used whole.
    const std::string cause = open == std::string::npos || !xml.message.ends_with(")")
                                  ? xml.message
                                  : xml.message.substr(open + 2, xml.message.size() - open - 3);
    return DataError::make(xml.pos, what, cause);
}

// An element of the decoded XML: its tag, and its children without the white space
// between elements.
struct Node {
    // The tag and the child pointers refer into the decoded value, which must outlive the node;
    // parse_tmtheme keeps it alive until it returns.
    std::string_view tag;
    std::vector<const fnd::Value*> children;  // elements and texts
    std::string text;                         // the texts joined
};

// Gives nothing unless the value is a dictionary with a string `tag` and an array `children`.
// Callers choose whether that is an error or something to skip.
std::optional<Node> node_of(const fnd::Value& value)
{
    if (!value.is(fnd::ValueKind::Dictionary))
        return std::nullopt;
    const fnd::Dictionary& dict = value.as_dict();
    const fnd::Value* tag = dict.get("tag");
    const fnd::Value* children = dict.get("children");
    if (!tag || !tag->is(fnd::ValueKind::Str) || !children || !children->is(fnd::ValueKind::Array))
        return std::nullopt;
    Node node{tag->as_str().view(), {}, {}};
    for (const fnd::Value& child : children->as_array().items()) {
        // Strings, including white space between elements, go to `text` and stay out of
        // `children`. plist_dict pairs children by position and would lose step if they were kept.
        if (child.is(fnd::ValueKind::Str)) {
            node.text += child.as_str().view();
            continue;
        }
        node.children.push_back(&child);
    }
    return node;
}

// A plist dictionary: the value element after each key.
using PlistDict = std::vector<std::pair<std::string, Node>>;

std::expected<PlistDict, DataError> plist_dict(const Node& node)
{
    if (node.tag != "dict")
        return std::unexpected(theme_error("expected a dictionary, found <" + std::string(node.tag) + ">"));
    PlistDict out;
    // Even positions hold keys and odd ones their values. With three children, the key at 2 finds
    // no child at 3 and is reported as having no value.
    for (std::size_t i = 0; i < node.children.size(); i += 2) {
        const std::optional<Node> key = node_of(*node.children[i]);
        if (!key || key->tag != "key")
            return std::unexpected(theme_error("expected a key in a dictionary"));
        if (i + 1 >= node.children.size())
            return std::unexpected(theme_error("the key `" + key->text + "` has no value"));
        std::optional<Node> value = node_of(*node.children[i + 1]);
        if (!value)
            return std::unexpected(theme_error("the key `" + key->text + "` has no value"));
        out.emplace_back(key->text, std::move(*value));
    }
    return out;
}

// Returns the first entry when a key is repeated. The pointer is valid as long as the dictionary
// is neither changed nor destroyed.
const Node* find(const PlistDict& dict, std::string_view key)
{
    for (const auto& [name, value] : dict)
        if (name == key)
            return &value;
    return nullptr;
}

// Keeps three outcomes apart: a missing key is an empty optional, a value of another element type
// is an error, and a string gives its text, which may be empty.
std::expected<std::optional<std::string>, DataError> string_at(const PlistDict& dict, std::string_view key)
{
    const Node* node = find(dict, key);
    if (!node)
        return std::nullopt;
    if (node->tag != "string")
        return std::unexpected(theme_error("expected a string for `" + std::string(key) + "`"));
    return node->text;
}

std::expected<std::optional<ThemeColor>, DataError> color_at(const PlistDict& dict, std::string_view key)
{
    auto text = string_at(dict, key);
    if (!text)
        return std::unexpected(std::move(text.error()));
    // The outer check was for an error; this one is for a key that is absent, which leaves the
    // colour unset.
    if (!*text)
        return std::nullopt;
    const auto color = visualize::parse_hex_color(**text);
    if (!color)
        return std::unexpected(theme_error("invalid color `" + **text + "` for `" + std::string(key) + "`"));
    // Same conversion as for the built-in theme, so one hex text yields the same bytes from either
    // origin.
    const std::array<float, 4> v = visualize::color_to_vec4(*color);
    return ThemeColor{visualize::unit_to_byte_even(v[0]), visualize::unit_to_byte_even(v[1]),
                      visualize::unit_to_byte_even(v[2]), visualize::unit_to_byte_even(v[3])};
}

// "bold italic": the font-style bits of the words; other words carry no bit.
std::uint8_t font_style_of(std::string_view words)
{
    // Words are compared with their case, so "Bold" sets nothing. Empty text or only unknown words
    // give 0, which is a plain style and not an unset one.
    std::uint8_t bits = 0;
    while (!words.empty()) {
        const std::size_t space = words.find_first_of(" \t,");
        const std::string_view word = words.substr(0, space);
        if (word == "bold")
            bits |= theme_bold;
        else if (word == "italic")
            bits |= theme_italic;
        else if (word == "underline")
            bits |= theme_underline;
        words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
    }
    return bits;
}

} // namespace

std::expected<RawTheme, DataError> parse_tmtheme(std::string_view text)
{
    auto decoded = loading::xml_decode(text);
    if (!decoded)
        return std::unexpected(theme_error_of(decoded.error()));
    // The document is the list of its top-level nodes: the root element among them.
    std::optional<Node> plist;
    // node_of yields nothing for top-level entries without a tag and children, so the first real
    // element is taken and later ones are ignored.
    if (decoded->is(fnd::ValueKind::Array))
        for (const fnd::Value& top : decoded->as_array().items())
            if (!plist)
                plist = node_of(top);
    // The size check also makes the front() below valid.
    if (!plist || plist->tag != "plist" || plist->children.size() != 1)
        return std::unexpected(theme_error("expected a property list holding one dictionary"));
    const std::optional<Node> root_node = node_of(*plist->children.front());
    if (!root_node)
        return std::unexpected(theme_error("expected a property list holding one dictionary"));
    auto root = plist_dict(*root_node);
    if (!root)
        return std::unexpected(std::move(root.error()));

    RawTheme theme;
    auto name = string_at(*root, "name");
    auto author = string_at(*root, "author");
    if (!name)
        return std::unexpected(std::move(name.error()));
    if (!author)
        return std::unexpected(std::move(author.error()));
    // A missing name or author stays unset and is no error.
    theme.name = std::move(*name);
    theme.author = std::move(*author);
    // The word `settings` is used on two levels: here it is the array of entries, and inside each
    // entry it is the dictionary of style values.
    const Node* settings = find(*root, "settings");
    if (!settings)
        return std::unexpected(theme_error("missing key `settings`"));
    if (settings->tag != "array")
        return std::unexpected(theme_error("expected an array for `settings`"));
    for (const fnd::Value* item : settings->children) {
        const std::optional<Node> entry_node = node_of(*item);
        if (!entry_node)
            return std::unexpected(theme_error("expected a dictionary in `settings`"));
        auto entry = plist_dict(*entry_node);
        if (!entry)
            return std::unexpected(std::move(entry.error()));
        const Node* style_node = find(*entry, "settings");
        if (!style_node)
            return std::unexpected(theme_error("missing key `settings` in an entry of `settings`"));
        auto style = plist_dict(*style_node);
        if (!style)
            return std::unexpected(std::move(style.error()));
        // Read before the scope because the global entry and the scoped rules both use it; a
        // malformed colour fails the whole theme in either case.
        auto foreground = color_at(*style, "foreground");
        if (!foreground)
            return std::unexpected(std::move(foreground.error()));
        auto scope = string_at(*entry, "scope");
        if (!scope)
            return std::unexpected(std::move(scope.error()));
        // Only an absent scope marks the global entry. If several entries lack one, the last
        // decides, even when it has no foreground.
        if (!*scope) {
            // The global settings: only their foreground matters to raw text.
            theme.foreground = *foreground;
            continue;
        }
        auto font_style = string_at(*style, "fontStyle");
        if (!font_style)
            return std::unexpected(std::move(font_style.error()));
        // An empty scope string ends up here and gives a rule without selectors, which matches
        // nothing.
        RawThemeRule rule = raw_theme_rule_of(**scope);
        rule.foreground = *foreground;
        // An absent fontStyle keeps the style of the outer scopes, while a present but empty one
        // yields 0 and clears it.
        if (*font_style)
            rule.font_style = font_style_of(**font_style);
        // Rules keep the order of the file, because raw_theme_style lets the later of two equal
        // scores win.
        theme.rules.push_back(std::move(rule));
    }
    return theme;
}

diag::SourceResult<RawThemeSetting> resolve_raw_theme(const fnd::EngineContext& engine, const RawThemeArg& arg,
                                                      syntax::Span span)
{
    // Auto and none need no loading and pass straight through, as does a source kind that carries
    // no source.
    if (arg.kind != RawThemeSetting::Kind::Source || !arg.source)
        return RawThemeSetting{arg.kind, std::nullopt};
    auto loaded = TESSARY_TRY(loading::data_source_load(engine, *arg.source, span));
    const auto text = loading::data_as_text(loaded.bytes);
    if (!text)
        return std::unexpected(loading::report_data_error(loaded, text.error()));
    auto theme = parse_tmtheme(*text);
    if (!theme)
        return std::unexpected(loading::report_data_error(loaded, theme.error()));
    // The hash is taken over the loaded bytes, not the parsed theme; equal and hash below use it
    // to notice changed content.
    return RawThemeSetting{RawThemeSetting::Kind::Source,
                           RawThemeSource{*arg.source, utils::Rc<RawTheme>::make(std::move(*theme)),
                                          platform::memo::hash128(loaded.bytes.view())}};
}

} // namespace tessary::text

namespace tessary::foundations {

// Auto and none are tested first, and every other value is left to the data source cast, whose
// error is passed on. Nothing is parsed here, so a broken theme is reported only by
// resolve_raw_theme.
diag::HintedResult<text::RawThemeArg> Cast<text::RawThemeArg>::cast(Value v)
{
    if (v.is(ValueKind::Auto))
        return text::RawThemeArg{text::RawThemeSetting::Kind::Auto, std::nullopt};
    if (v.is(ValueKind::None))
        return text::RawThemeArg{text::RawThemeSetting::Kind::None, std::nullopt};
    return text::RawThemeArg{text::RawThemeSetting::Kind::Source,
                             TESSARY_TRY(Cast<loading::DataSource>::cast(std::move(v)))};
}

// Describes the same three choices that cast accepts, so the two must change together.
CastSpec Cast<text::RawThemeArg>::describe()
{
    return cast_info_union(cast_info_union(CastSpec::of_kind(ValueKind::None), CastSpec::of_kind(ValueKind::Auto)),
                           Cast<loading::DataSource>::describe());
}

// Hands back the source as the user gave it, not the parsed theme. A source kind without a source
// reads as none.
Value FieldTraits<text::RawThemeSetting>::to_value(const text::RawThemeSetting& v)
{
    using Kind = text::RawThemeSetting::Kind;
    if (v.kind == Kind::Auto)
        return Value::auto_();
    if (v.kind == Kind::None || !v.source)
        return Value::none();
    return loading::data_source_value(v.source->source);
}

bool FieldTraits<text::RawThemeSetting>::equal(const text::RawThemeSetting& a, const text::RawThemeSetting& b)
{
    // Past this test both settings have a source or neither does, so checking `a` alone is enough
    // before reading both.
    if (a.kind != b.kind || a.source.has_value() != b.source.has_value())
        return false;
    if (!a.source)
        return true;
    if (!loading::data_source_equal(a.source->source, b.source->source))
        return false;
    // Sharing one theme object settles it quickly. Otherwise the byte hashes decide, so two loads
    // of an unchanged file are equal and loads before and after an edit are not.
    return a.source->theme.get() == b.source->theme.get() || a.source->hash == b.source->hash;
}

void FieldTraits<text::RawThemeSetting>::hash(platform::memo::SipHasher& h, const text::RawThemeSetting& v)
{
    h.write_u8(static_cast<std::uint8_t>(v.kind));
    if (v.source) {
        const loading::DataSource& source = v.source->source;
        // The index of the alternative goes in first, so a path and raw bytes with the same
        // characters feed different input to the hasher.
        h.write_u8(static_cast<std::uint8_t>(source.input.index()));
        if (source.is_path())
            h.write_str(std::get<Str>(source.input).view());
        else
            h.write(std::get<Bytes>(source.input).view());
        // With the content included, a file edited under the same path changes the hash of the
        // setting.
        h.write_u64(v.source->hash.low);
        h.write_u64(v.source->hash.high);
    }
}

void FieldTraits<text::RawThemeSetting>::debug(std::string& out, const text::RawThemeSetting& v)
{
    using Kind = text::RawThemeSetting::Kind;
    out += v.kind == Kind::Auto ? "Auto" : v.kind == Kind::None ? "None" : "Source";
}

CastSpec FieldTraits<text::RawThemeSetting>::describe() { return Cast<text::RawThemeArg>::describe(); }

} // namespace tessary::foundations
