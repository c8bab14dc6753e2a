// attr_encode.cpp - accept tests, descriptions and encodings of HTML attribute values.
#include "tessary/html/attr_encode.hpp"

#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/values/duration.hpp"
#include "tessary/foundations/values/str_type.hpp"
#include "tessary/html/css.hpp"
#include "tessary/html/names.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tessary::html {

namespace {

namespace fnd = tessary::foundations;
using assets::html::HtmlAttrKind;
using fnd::CastSpec;
using fnd::Str;
using fnd::Value;
using fnd::ValueKind;

// A non-owning view, valid as long as the type's member array is.
std::span<const HtmlAttrType> attr_members(const HtmlAttrType& type) { return {type.members, type.count}; }

// The description that error messages give for a value of the wrong kind. It can name less than
// attr_native_accepts takes: a Float attribute also takes an integer but is described as a float.
// Strings, Union and List need the whole type and not just its kind, so attr_type_cast_spec
// describes them and they must not get here.
CastSpec attr_native_spec(HtmlAttrKind kind)
{
    switch (kind) {
    case HtmlAttrKind::NoneAsNone:
    case HtmlAttrKind::NoneAsEmpty:
    case HtmlAttrKind::NoneAsUndefined: return CastSpec::of_kind(ValueKind::None);
    case HtmlAttrKind::Auto: return CastSpec::of_kind(ValueKind::Auto);
    case HtmlAttrKind::Presence:
    case HtmlAttrKind::TrueFalse:
    case HtmlAttrKind::YesNo:
    case HtmlAttrKind::OnOff: return CastSpec::of_kind(ValueKind::Bool);
    case HtmlAttrKind::HorizontalDir: return CastSpec::of_type(fnd::direction_type());
    case HtmlAttrKind::Str:
    case HtmlAttrKind::Char: return CastSpec::of_kind(ValueKind::Str);
    case HtmlAttrKind::Int:
    case HtmlAttrKind::NonNegativeInt:
    case HtmlAttrKind::PositiveInt: return CastSpec::of_kind(ValueKind::Int);
    case HtmlAttrKind::Float:
    case HtmlAttrKind::PositiveFloat: return CastSpec::of_kind(ValueKind::Float);
    case HtmlAttrKind::Datetime: return CastSpec::of_kind(ValueKind::Datetime);
    case HtmlAttrKind::Duration: return CastSpec::of_kind(ValueKind::Duration);
    case HtmlAttrKind::Color: return CastSpec::of_kind(ValueKind::Color);
    case HtmlAttrKind::IconSize: return CastSpec::of_kind(ValueKind::Array);
    case HtmlAttrKind::ImageCandidate:
    case HtmlAttrKind::SourceSize: return CastSpec::of_kind(ValueKind::Dictionary);
    case HtmlAttrKind::Strings:
    case HtmlAttrKind::Union:
    case HtmlAttrKind::List: break;
    }
    throw utils::InternalFault("not a native attribute kind");
}

// Tests the kind of value, not its range or content: -1 is accepted for PositiveInt and `ttb` for
// HorizontalDir, and encode_native then rejects them with a specific message. Unions pick their
// member by this test, so a stricter test here would turn `number must be positive` into a general
// type error or let a later member take the value.
bool attr_native_accepts(HtmlAttrKind kind, const Value& v)
{
    switch (kind) {
    case HtmlAttrKind::NoneAsNone:
    case HtmlAttrKind::NoneAsEmpty:
    case HtmlAttrKind::NoneAsUndefined: return v.is(ValueKind::None);
    case HtmlAttrKind::Auto: return v.is(ValueKind::Auto);
    case HtmlAttrKind::Presence:
    case HtmlAttrKind::TrueFalse:
    case HtmlAttrKind::YesNo:
    case HtmlAttrKind::OnOff: return v.is(ValueKind::Bool);
    case HtmlAttrKind::HorizontalDir: return fnd::value_direction(v).has_value();
    case HtmlAttrKind::Str:
    case HtmlAttrKind::Char: return fnd::Cast<Str>::is(v);
    case HtmlAttrKind::Int:
    case HtmlAttrKind::NonNegativeInt:
    case HtmlAttrKind::PositiveInt: return v.is(ValueKind::Int);
    case HtmlAttrKind::Float:
    case HtmlAttrKind::PositiveFloat: return v.is(ValueKind::Int) || v.is(ValueKind::Float);
    case HtmlAttrKind::Datetime: return v.is(ValueKind::Datetime);
    case HtmlAttrKind::Duration: return v.is(ValueKind::Duration);
    case HtmlAttrKind::Color: return v.is(ValueKind::Color);
    case HtmlAttrKind::IconSize: return v.is(ValueKind::Array);
    case HtmlAttrKind::ImageCandidate:
    case HtmlAttrKind::SourceSize: return v.is(ValueKind::Dictionary);
    case HtmlAttrKind::Strings:
    case HtmlAttrKind::Union:
    case HtmlAttrKind::List: break;
    }
    return false;
}

// Pads to at least two digits, so 5 becomes `05`. The buffer has room for seven digits and the
// terminator, ample for the calendar and clock fields passed here.
std::string attr_two_digits(unsigned n)
{
    std::array<char, 8> buf{};
    const int len = std::snprintf(buf.data(), buf.size(), "%02u", n);
    return std::string(buf.data(), static_cast<std::size_t>(len));
}

// Builds the date and the time apart and joins them with `T` only when both are present. Zero
// seconds are dropped: 14:30:00 gives `14:30`, while 14:30:05 keeps all three fields.
std::string attr_datetime_text(const fnd::Datetime& d)
{
    std::string date;
    if (d.has_date()) {
        const fnd::CalendarDate& c = d.date();
        std::array<char, 16> year{};
        const int len = std::snprintf(year.data(), year.size(), "%04d", c.year);
        date = std::string(year.data(), static_cast<std::size_t>(len)) + "-" + attr_two_digits(fnd::date_month(c)) +
               "-" + attr_two_digits(fnd::date_day(c));
    }
    std::string time;
    if (d.has_time()) {
        const fnd::ClockTime& t = d.time();
        time = attr_two_digits(t.hour) + ":" + attr_two_digits(t.minute);
        if (t.second != 0)
            time += ":" + attr_two_digits(t.second);
    }
    if (d.has_date() && d.has_time())
        return date + "T" + time;
    return d.has_date() ? date : time;
}

// Splits the seconds from the largest unit down, each remainder feeding the next unit. 90061
// seconds are 0 weeks, 1 day with 3661 left, 1 hour with 61 left, 1 minute and 1 second; the zero
// weeks are left out, which gives `1d 1h 1m 1s`.
std::string attr_duration_text(const fnd::Duration& d)
{
    std::int64_t rest = d.seconds;
    const std::int64_t weeks = rest / fnd::seconds_per_week;
    rest %= fnd::seconds_per_week;
    const std::int64_t days = rest / fnd::seconds_per_day;
    rest %= fnd::seconds_per_day;
    const std::int64_t hours = rest / fnd::seconds_per_hour;
    rest %= fnd::seconds_per_hour;
    const std::int64_t minutes = rest / fnd::seconds_per_minute;
    const std::int64_t seconds = rest % fnd::seconds_per_minute;
    std::string out;
    const std::pair<std::int64_t, char> parts[] = {{weeks, 'w'}, {days, 'd'}, {hours, 'h'}, {minutes, 'm'},
                                                   {seconds, 's'}};
    for (const auto& [n, unit] : parts) {
        if (n <= 0)
            continue;
        if (!out.empty())
            out += ' ';
        out += std::to_string(n) + unit;
    }
    // A zero duration has added no part, so it is written as `0s` and not as empty text.
    if (out.empty())
        out = std::to_string(seconds) + "s";
    return out;
}

// The message depends on `min` alone: 0 reads as `at least zero`, everything else as `positive`.
// The callers here pass 0 or 1; another minimum would need its own message.
diag::HintedResult<std::int64_t> attr_int_at_least(Value v, std::int64_t min)
{
    const std::int64_t n = TESSARY_TRY(fnd::Cast<std::int64_t>::cast(std::move(v)));
    if (n < min)
        return std::unexpected(diag::HintedString(min == 0 ? "number must be at least zero" : "number must be positive"));
    return n;
}

// Widens an integer to double so that both number kinds share the same range checks and text. It
// tests the kind itself because `density` values come straight from a dictionary, without an
// accept test before.
diag::HintedResult<double> attr_float_of(const Value& v)
{
    if (v.is(ValueKind::Int))
        return static_cast<double>(v.as_int());
    if (v.is(ValueKind::Float))
        return v.as_float();
    return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Float), v));
}

// Wraps a text as a present attribute. Empty text still counts as present, unlike the empty
// optional that stands for no attribute.
AttrOutcome attr_text(std::string text) { return std::optional<Str>(Str(text)); }

// Turns one dictionary into one candidate: `a.png` with width 480 gives `a.png 480w`, with density
// 2 `a.png 2x`. The first failure wins, in this order: the three keys' presence and values,
// leftover keys, the form of `src`, then width together with density.
AttrOutcome encode_image_candidates(Value value)
{
    if (!value.is(ValueKind::Dictionary))
        return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Dictionary), value));
    fnd::Dictionary dict = value.as_dict();
    std::optional<Value> src_value = dict.remove("src");
    if (!src_value)
        return std::unexpected(diag::HintedString(utils::SharedText(fnd::dict_missing_key("src", true))));
    const Str src = TESSARY_TRY(html_cast_str(std::move(*src_value)));
    std::optional<std::int64_t> width;
    if (std::optional<Value> w = dict.remove("width"))
        width = TESSARY_TRY(attr_int_at_least(std::move(*w), 1));
    std::optional<double> density;
    if (std::optional<Value> d = dict.remove("density")) {
        density = TESSARY_TRY(attr_float_of(*d));
        // The negated comparison also rejects NaN, which `*density <= 0` would let through.
        if (!(*density > 0))
            return std::unexpected(diag::HintedString("number must be positive"));
    }
    static constexpr std::array<std::string_view, 3> valid{"src", "width", "density"};
    // The known keys have been removed by now, so whatever is left is an unexpected key. This has
    // to stay after the three removals, or the known keys would count as left over.
    if (auto finished = fnd::dict_finish(dict, std::span<const std::string_view>(valid)); !finished)
        return std::unexpected(diag::HintedString(finished.error()));
    // Must come before the comma test, because `front()` and `back()` are undefined on an empty
    // view. A comma inside `src`, as in `a,b.png`, passes both tests and is caught by encode_list
    // when the list is comma-separated.
    if (src.view().empty())
        return std::unexpected(diag::HintedString("`src` must not be empty"));
    if (src.view().front() == ',' || src.view().back() == ',')
        return std::unexpected(diag::HintedString("`src` must not start or end with a comma"));
    if (width && density)
        return std::unexpected(diag::HintedString("cannot specify both `width` and `density`"));
    std::string text(src.view());
    if (width)
        text += " " + std::to_string(*width) + "w";
    if (density)
        text += " " + html_float_text(*density) + "x";
    return attr_text(std::move(text));
}

// Writes the condition in parentheses, then the length: `max-width: 600px` with 400pt gives
// `(max-width: 600px) 400pt`. The parentheses are added whatever the text holds, so `(a)` becomes
// `((a))`.
AttrOutcome encode_source_size(Value value)
{
    if (!value.is(ValueKind::Dictionary))
        return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Dictionary), value));
    fnd::Dictionary dict = value.as_dict();
    std::optional<Value> condition_value = dict.remove("condition");
    if (!condition_value)
        return std::unexpected(diag::HintedString(utils::SharedText(fnd::dict_missing_key("condition", true))));
    const Str condition = TESSARY_TRY(html_cast_str(std::move(*condition_value)));
    std::optional<Value> size_value = dict.remove("size");
    if (!size_value)
        return std::unexpected(diag::HintedString(utils::SharedText(fnd::dict_missing_key("size", true))));
    // The kind is tested by hand so that a string such as `50vw` gets the usual type error plus
    // two hints, one of them naming the raw `html.elem` alternative.
    if (!size_value->is(ValueKind::Length)) {
        diag::HintedString error = fnd::cast_info_error(CastSpec::of_kind(ValueKind::Length), *size_value);
        error.push_hint("CSS lengths that are not expressible as Tessary lengths are not yet supported");
        error.push_hint("you can use `html.elem` to create a raw attribute");
        return std::unexpected(std::move(error));
    }
    return attr_text("(" + std::string(condition.view()) + ") " + css_length_text(size_value->as_length()));
}

// Encodes the types that are fully described by their kind. The accept test comes first so that
// accessors such as `as_bool` and `as_color` meet the right kind of value; failures after it
// concern range or content. Presence and the composite kinds are handled in encode_attr_value and
// must not reach the throw.
AttrOutcome encode_native(HtmlAttrKind kind, Value v)
{
    if (!attr_native_accepts(kind, v))
        return std::unexpected(fnd::cast_info_error(attr_native_spec(kind), v));
    switch (kind) {
    case HtmlAttrKind::NoneAsNone: return attr_text("none");
    case HtmlAttrKind::NoneAsEmpty: return attr_text("");
    case HtmlAttrKind::NoneAsUndefined: return attr_text("undefined");
    case HtmlAttrKind::Auto: return attr_text("auto");
    case HtmlAttrKind::TrueFalse: return attr_text(v.as_bool() ? "true" : "false");
    case HtmlAttrKind::YesNo: return attr_text(v.as_bool() ? "yes" : "no");
    case HtmlAttrKind::OnOff: return attr_text(v.as_bool() ? "on" : "off");
    // The accept test has let every direction through, so the dereference is covered and a
    // vertical direction ends in the message below.
    case HtmlAttrKind::HorizontalDir: {
        const layout::Direction d = *fnd::value_direction(v);
        if (d == layout::Direction::Ltr)
            return attr_text("ltr");
        if (d == layout::Direction::Rtl)
            return attr_text("rtl");
        return std::unexpected(diag::HintedString("direction must be horizontal"));
    }
    case HtmlAttrKind::Str: return std::optional<Str>(TESSARY_TRY(fnd::Cast<Str>::cast(std::move(v))));
    // The text is read before the OneChar cast moves from `v`. That cast serves only as a check:
    // its result is dropped and the whole string becomes the attribute.
    case HtmlAttrKind::Char: {
        const Str text = TESSARY_TRY(fnd::Cast<Str>::cast(v));
        TESSARY_TRY(fnd::Cast<fnd::OneChar>::cast(std::move(v)));
        return std::optional<Str>(text);
    }
    case HtmlAttrKind::Int: return attr_text(std::to_string(v.as_int()));
    case HtmlAttrKind::NonNegativeInt: return attr_text(std::to_string(TESSARY_TRY(attr_int_at_least(v, 0))));
    case HtmlAttrKind::PositiveInt: return attr_text(std::to_string(TESSARY_TRY(attr_int_at_least(v, 1))));
    case HtmlAttrKind::Float: return attr_text(html_float_text(TESSARY_TRY(attr_float_of(v))));
    case HtmlAttrKind::PositiveFloat: {
        const double f = TESSARY_TRY(attr_float_of(v));
        // NaN fails this comparison and is rejected, whereas a plain Float attribute writes it as
        // `NaN`.
        if (!(f > 0))
            return std::unexpected(diag::HintedString("number must be positive"));
        return attr_text(html_float_text(f));
    }
    case HtmlAttrKind::Datetime: return attr_text(attr_datetime_text(v.as_datetime()));
    case HtmlAttrKind::Duration: return attr_text(attr_duration_text(v.as_duration()));
    case HtmlAttrKind::Color: return attr_text(css_color_text(v.as_color()));
    case HtmlAttrKind::IconSize: {
        const fnd::Array& items = v.as_array();
        // The size is checked before the two items are dereferenced. Zero is allowed on both axes,
        // so (0, 16) gives `0x16`.
        if (items.size() != 2)
            return std::unexpected(diag::HintedString(
                "array must contain exactly two items",
                {"the first item determines the value for the X axis and the second item the value for the Y axis"}));
        const std::int64_t x = TESSARY_TRY(attr_int_at_least(*items.at(0), 0));
        const std::int64_t y = TESSARY_TRY(attr_int_at_least(*items.at(1), 0));
        return attr_text(std::to_string(x) + "x" + std::to_string(y));
    }
    case HtmlAttrKind::ImageCandidate: return encode_image_candidates(std::move(v));
    case HtmlAttrKind::SourceSize: return encode_source_size(std::move(v));
    case HtmlAttrKind::Presence:
    case HtmlAttrKind::Strings:
    case HtmlAttrKind::Union:
    case HtmlAttrKind::List: break;
    }
    throw utils::InternalFault("not a native attribute kind");
}

// Searches the half-open range from `start` to `end` of the shared value table; an empty range
// accepts nothing. The match is exact, so `Polite` does not match `polite`.
bool attr_string_in_set(const HtmlAttrType& type, const Value& v)
{
    if (!v.is(ValueKind::Str))
        return false;
    const auto values = assets::html::html_values();
    for (std::size_t i = type.start; i < type.end; ++i)
        if (values[i].value == v.as_str().view())
            return true;
    return false;
}

// Names the separator for the messages of encode_list. A character other than space and comma is
// quoted, so a semicolon gives `';'`.
std::string attr_separator_name(std::uint32_t separator)
{
    if (separator == ' ')
        return "space";
    if (separator == ',')
        return "comma";
    std::string quoted = "'";
    quoted += static_cast<char>(separator);
    return quoted + "'";
}

// Takes an array or, if `single` is set, a bare value encoded as one item. A bare value is not
// searched for the separator, so `class: "a b"` is written as it is while `class: ("a b",)` fails.
// An empty array gives empty text, and the attribute is still written.
AttrOutcome encode_list(const HtmlAttrType& type, Value value)
{
    const HtmlAttrType& item = type.members[0];
    if (value.is(ValueKind::Array)) {
        const std::string separator(1, static_cast<char>(type.separator));
        std::string joined;
        const fnd::Array& items = value.as_array();
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::optional<Str> text = TESSARY_TRY(encode_attr_value(item, *items.at(static_cast<std::int64_t>(i))));
            // An item type must give text for each value it accepts. A false Presence value would
            // end here, so Presence cannot serve as an item type, directly or through a union.
            if (!text)
                throw utils::InternalFault("a list item gave no attribute");
            // An item holding the separator would read as two items after joining. The encoded
            // text is searched, not the value, so dictionary items are covered too.
            if (text->view().find(separator) != std::string_view::npos) {
                const std::string name = attr_separator_name(type.separator);
                return std::unexpected(diag::HintedString(
                    utils::SharedText("array item may not contain a " + name),
                    {utils::SharedText("the array attribute will be encoded as a " + name + "-separated string")}));
            }
            // A space list is joined by one space, others by the separator and a space: (1, 2.5,
            // 3) with a comma gives `1, 2.5, 3`.
            if (i > 0)
                joined += type.separator == ' ' ? " " : separator + " ";
            joined += text->view();
        }
        return attr_text(std::move(joined));
    }
    if (type.single != 0 && attr_type_accepts(item, value))
        return encode_attr_value(item, std::move(value));
    return std::unexpected(fnd::cast_info_error(attr_type_cast_spec(type), value));
}

} // namespace

std::string html_float_text(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // Fixed notation writes large and tiny values out in full: the largest double has 309 digits,
    // and tiny ones need fewer than 350 characters. The buffer therefore fits every finite value,
    // and the error code is not read.
    std::array<char, 400> buf{};
    const auto written = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    return std::string(buf.data(), written.ptr);
}

AttrOutcome encode_attr_value(const HtmlAttrType& type, Value value)
{
    switch (type.kind) {
    case HtmlAttrKind::Presence: {
        if (!value.is(ValueKind::Bool))
            return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Bool), value));
        // False is a success without an attribute, not an error; true gives an attribute with
        // empty text.
        if (!value.as_bool())
            return std::optional<Str>();
        return attr_text("");
    }
    case HtmlAttrKind::Strings:
        if (attr_string_in_set(type, value))
            return std::optional<Str>(value.as_str());
        return std::unexpected(fnd::cast_info_error(attr_type_cast_spec(type), value));
    case HtmlAttrKind::Union:
        // The first member that accepts the value decides, and its failure is final. For `step: 0`
        // the positive number member accepts the integer by its kind, so the error is `number must
        // be positive` and no later member is tried. The members' order therefore matters where
        // they overlap.
        for (const HtmlAttrType& member : attr_members(type))
            if (attr_type_accepts(member, value))
                return encode_attr_value(member, std::move(value));
        return std::unexpected(fnd::cast_info_error(attr_type_cast_spec(type), value));
    case HtmlAttrKind::List: return encode_list(type, std::move(value));
    default: return encode_native(type.kind, std::move(value));
    }
}

// Has to stay in step with encode_attr_value, since unions choose a member and lists admit a bare
// item by it. True means that the value fits the type's form; encoding can still fail on range or
// content.
bool attr_type_accepts(const HtmlAttrType& type, const Value& value)
{
    switch (type.kind) {
    case HtmlAttrKind::Presence: return value.is(ValueKind::Bool);
    case HtmlAttrKind::Strings: return attr_string_in_set(type, value);
    case HtmlAttrKind::Union:
        for (const HtmlAttrType& member : attr_members(type))
            if (attr_type_accepts(member, value))
                return true;
        return false;
    case HtmlAttrKind::List:
        // An array is accepted without a look at its items, so a bad item is reported by
        // encode_list and, in a union, no later member gets the array.
        return value.is(ValueKind::Array) || (type.single != 0 && attr_type_accepts(type.members[0], value));
    default: return attr_native_accepts(type.kind, value);
    }
}

CastSpec attr_type_cast_spec(const HtmlAttrType& type)
{
    switch (type.kind) {
    case HtmlAttrKind::Presence: return CastSpec::of_kind(ValueKind::Bool);
    case HtmlAttrKind::Strings: {
        std::vector<CastSpec> choices;
        const auto values = assets::html::html_values();
        for (std::size_t i = type.start; i < type.end; ++i)
            choices.push_back(CastSpec::one_value(Value(Str(values[i].value)), values[i].docs));
        // A lone permitted string is described by itself, without a choice around it.
        return choices.size() == 1 ? std::move(choices.front()) : CastSpec::any_of(std::move(choices));
    }
    case HtmlAttrKind::Union: {
        // Joins the members' descriptions in table order, which gives `boolean or "until-found"`
        // for `hidden`. The final dereference needs a union with at least one member.
        std::optional<CastSpec> joined;
        for (const HtmlAttrType& member : attr_members(type))
            joined = joined ? fnd::cast_info_union(std::move(*joined), attr_type_cast_spec(member))
                            : attr_type_cast_spec(member);
        return *joined;
    }
    case HtmlAttrKind::List:
        // The item type is named only where a bare item is accepted, so `coords: 1` reports
        // `expected array` with no mention of numbers.
        if (type.single == 0)
            return CastSpec::of_kind(ValueKind::Array);
        return fnd::cast_info_union(CastSpec::of_kind(ValueKind::Array), attr_type_cast_spec(type.members[0]));
    default: return attr_native_spec(type.kind);
    }
}

} // namespace tessary::html
