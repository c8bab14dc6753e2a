// display_pattern.cpp - parsing display patterns and formatting datetimes with them.
#include "tessary/foundations/values/display_pattern.hpp"

#include <fmt/format.h>

#include <array>
#include <initializer_list>

namespace tessary::foundations {

namespace {

using Name = PatternComponent::Name;
using Padding = PatternComponent::Padding;

// --- the grammar's vocabulary ---

struct ComponentWord {
    // Spelling as it stands in a pattern, compared exactly, so "[Day]" is not a known component.
    std::string_view word;
    Name name;
};

// Searched linearly by Parser::item. The words "optional" and "first" are absent because item
// turns them into nested items before it looks here.
constexpr ComponentWord component_words[] = {
    {"day", Name::Day}, {"month", Name::Month}, {"ordinal", Name::Ordinal}, {"weekday", Name::Weekday},
    {"week_number", Name::WeekNumber}, {"year", Name::Year}, {"hour", Name::Hour}, {"minute", Name::Minute},
    {"period", Name::Period}, {"second", Name::Second}, {"subsecond", Name::Subsecond},
    {"offset_hour", Name::OffsetHour}, {"offset_minute", Name::OffsetMinute}, {"offset_second", Name::OffsetSecond},
    {"ignore", Name::Ignore}, {"unix_timestamp", Name::UnixTimestamp}, {"end", Name::End},
};

// The keys that can precede a colon. Which component accepts which key is settled in
// takes_modifier, and which values a key accepts in apply_modifier, so a new enumerator needs an
// entry in modifier_words and a branch in both.
enum class Modifier : std::uint8_t { Padding, Repr, OneIndexed, CaseSensitive, Case, Sign, Base, Range, Digits, Count,
                                     Precision };

struct ModifierWord {
    std::string_view word;
    Modifier modifier;
};

// Keys are compared exactly, unlike their values: "padding:ZERO" is accepted while "Padding:zero"
// is an invalid modifier.
constexpr ModifierWord modifier_words[] = {
    {"padding", Modifier::Padding}, {"repr", Modifier::Repr}, {"one_indexed", Modifier::OneIndexed},
    {"case_sensitive", Modifier::CaseSensitive}, {"case", Modifier::Case}, {"sign", Modifier::Sign},
    {"base", Modifier::Base}, {"range", Modifier::Range}, {"digits", Modifier::Digits}, {"count", Modifier::Count},
    {"precision", Modifier::Precision},
};

// Whether a component takes a modifier.
bool takes_modifier(Name name, Modifier modifier)
{
    auto any = [&](std::initializer_list<Modifier> list) {
        for (Modifier m : list)
            if (m == modifier)
                return true;
        return false;
    };
    using M = Modifier;
    // Without a default branch, a compiler can warn when a new component name is not handled here.
    // A pair refused here produces the same message as an unknown key.
    switch (name) {
    case Name::Day:
    case Name::Ordinal:
    case Name::Minute:
    case Name::Second:
    case Name::OffsetMinute:
    case Name::OffsetSecond: return any({M::Padding});
    case Name::Month: return any({M::Padding, M::Repr, M::CaseSensitive});
    case Name::Weekday: return any({M::Repr, M::OneIndexed, M::CaseSensitive});
    case Name::WeekNumber: return any({M::Padding, M::Repr});
    // Range, and likewise CaseSensitive on other components, is accepted and its value checked,
    // but apply_modifier stores nothing for it.
    case Name::Year: return any({M::Padding, M::Repr, M::Base, M::Sign, M::Range});
    case Name::Hour: return any({M::Padding, M::Repr});
    case Name::Period: return any({M::Case, M::CaseSensitive});
    case Name::Subsecond: return any({M::Digits});
    case Name::OffsetHour: return any({M::Sign, M::Padding});
    case Name::Ignore: return any({M::Count});
    case Name::UnixTimestamp: return any({M::Precision, M::Sign});
    case Name::End: return false;
    }
    return false;
}

// Modifier values match regardless of ASCII letter case ("ISO" and "iso").
bool same_word(std::string_view a, std::string_view b)
{
    // Equal length is established first, since the loop indexes both views with the same counter.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only the letters A to Z are folded, without consulting the locale; bytes of multi-byte
        // characters must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The position of `value` among `choices`, if any.
std::optional<std::uint8_t> choice(std::string_view value, std::initializer_list<std::string_view> choices)
{
    // The returned position is what apply_modifier stores or converts, so the order of each list
    // of choices has a meaning: "Short" among "numerical", "long", "short" gives 2. Reordering a
    // list changes what write_component prints.
    std::uint8_t i = 0;
    for (std::string_view c : choices) {
        if (same_word(value, c))
            return i;
        ++i;
    }
    return std::nullopt;
}

// Applies one modifier value; false when the value is not one the modifier takes.
bool apply_modifier(PatternComponent& c, Modifier m, std::string_view value)
{
    // Stores the converted position, or leaves the field as it was and returns false when no
    // choice matched. The generic parameters let one helper fill Padding, integer and bool fields.
    auto set = [](auto& field, std::optional<std::uint8_t> picked, auto convert) {
        if (!picked)
            return false;
        field = convert(*picked);
        return true;
    };
    auto as_u8 = [](std::uint8_t i) { return i; };
    // For pairs whose first choice means true, such as "true"/"false" and "upper"/"lower".
    auto as_bool_first_true = [](std::uint8_t i) { return i == 0; };
    switch (m) {
    // The cast needs the enumerators of Padding to be numbered in the order of this list: zero,
    // space, none.
    case Modifier::Padding:
        return set(c.padding, choice(value, {"zero", "space", "none"}), [](std::uint8_t i) {
            return static_cast<Padding>(i);
        });
    case Modifier::Repr:
        // One repr field serves several components, so the same number reads differently for each:
        // 1 is the long name of a month, the short name of a weekday, the century of a year and
        // the 12-hour clock. Each branch of write_component has to follow the list given here.
        switch (c.name) {
        case Name::Month: return set(c.repr, choice(value, {"numerical", "long", "short"}), as_u8);
        case Name::Weekday: return set(c.repr, choice(value, {"long", "short", "sunday", "monday"}), as_u8);
        case Name::WeekNumber: return set(c.repr, choice(value, {"iso", "sunday", "monday"}), as_u8);
        case Name::Year: return set(c.repr, choice(value, {"full", "century", "last_two"}), as_u8);
        default: return set(c.repr, choice(value, {"24", "12"}), as_u8);  // hour
        }
    case Modifier::OneIndexed: return set(c.one_indexed, choice(value, {"true", "false"}), as_bool_first_true);
    case Modifier::CaseSensitive: return choice(value, {"true", "false"}).has_value();  // matters to parsing only
    case Modifier::Case: return set(c.upper_case, choice(value, {"upper", "lower"}), as_bool_first_true);
    case Modifier::Sign:
        return set(c.mandatory_sign, choice(value, {"automatic", "mandatory"}), [](std::uint8_t i) { return i == 1; });
    case Modifier::Base:
        return set(c.iso_week_base, choice(value, {"calendar", "iso_week"}), [](std::uint8_t i) { return i == 1; });
    case Modifier::Range: return choice(value, {"standard", "extended"}).has_value();  // years stay within 4 digits
    case Modifier::Digits: {
        // Zero marks "as many digits as needed". It cannot collide with a requested width, because
        // the test below refuses the digit 0.
        if (value == "1+") {
            c.digits = 0;
            return true;
        }
        // The upper bound of 9 matches the nine nanosecond digits that write_component produces,
        // so cutting to this width never lengthens the string.
        if (value.size() == 1 && value[0] >= '1' && value[0] <= '9') {
            c.digits = static_cast<std::uint8_t>(value[0] - '0');
            return true;
        }
        return false;
    }
    case Modifier::Count: {
        // Nine digits at most keep the sum below 1,000,000,000, which fits 32 bits. A tenth digit
        // could exceed 4,294,967,295 and wrap.
        if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        std::uint32_t n = 0;
        for (char ch : value)
            n = n * 10 + static_cast<std::uint32_t>(ch - '0');
        c.count = n;
        // Catches "0" and "000", which pass the digit test above. The count has already been
        // stored by then, but the parser drops the component on failure.
        return n > 0;
    }
    case Modifier::Precision:
        // Precision shares the repr field. The two cannot overwrite each other, since
        // takes_modifier grants no component both Repr and Precision.
        return set(c.repr, choice(value, {"second", "millisecond", "microsecond", "nanosecond"}), as_u8);
    }
    return false;
}

// --- the parser ---

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Recursive descent over one text: description calls item for a bracket, item calls nesting for
// "optional" and "first", and nesting calls description again. They share m_pos, and each has a
// fixed place where it leaves it. The first error ends the parse. An instance serves a single
// parse, as m_pos is not rewound.
class Parser {
public:
    // Only a view is held, so the text has to outlive the parser; the literals in the result are
    // copies.
    explicit Parser(std::string_view text) : m_text(text) {}

    // A description up to the end (top level) or up to its closing bracket (nested,
    // which the caller consumes). `open` is the nested description's opening bracket.
    diag::StrResult<std::vector<PatternItem>> description(bool nested, std::size_t open, std::size_t depth)
    {
        // Checked on entry, before anything is read, which bounds the recursion and therefore the
        // stack. The top level has depth 0 and each nested description adds one.
        if (depth > display_pattern_max_depth)
            return fail(fmt::format("nesting deeper than {} levels is not supported in display patterns at index {}",
                                    display_pattern_max_depth, open));
        std::vector<PatternItem> items;
        // Collects plain and escaped characters alike, so "a\[b" becomes the single literal "a[b"
        // rather than three items.
        std::string literal;
        // Has to run before an item is appended and before each successful return; otherwise text
        // would land after the component it precedes, or be lost. Empty text adds no item.
        auto flush = [&] {
            if (!literal.empty()) {
                items.push_back(PatternItem{PatternItem::Kind::Literal, std::move(literal), {}, {}});
                // A moved-from string has an unspecified value, so it is cleared before it
                // collects the next run.
                literal.clear();
            }
        };
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            // A backslash may precede only a bracket or another backslash. Anything else,
            // including the end of the text, fails at the index of the backslash: "a\n" typed as
            // three characters reports index 1.
            if (c == '\\') {
                if (m_pos + 1 >= m_text.size() || (m_text[m_pos + 1] != '[' && m_text[m_pos + 1] != ']' &&
                                                   m_text[m_pos + 1] != '\\'))
                    return expected("valid escape sequence", m_pos);
                literal += m_text[m_pos + 1];
                m_pos += 2;
            } else if (c == '[') {
                flush();
                // item starts on the opening bracket and leaves m_pos just past the matching
                // closing one, so the loop can go on without adjusting it.
                items.push_back(TESSARY_TRY(item(depth)));
            } else if (c == ']' && nested) {
                flush();
                return items;
            } else {
                literal += c;  // a closing bracket at the top level is plain text
                ++m_pos;
            }
        }
        // The text ran out inside a nested description. The message names the inner bracket:
        // "[optional [day]" is caught by nesting at index 0, while "[optional [abc" ends up here
        // and reports index 10.
        if (nested)
            return missing_bracket(open);
        flush();
        return items;
    }

private:
    // The error helpers share the result type of description, which can return them directly.
    // Methods that build a single item convert them with pass.
    diag::StrResult<std::vector<PatternItem>> fail(std::string message) const
    {
        return std::unexpected(Str(message));
    }
    diag::StrResult<std::vector<PatternItem>> expected(std::string_view what, std::size_t at) const
    {
        // Indexes count bytes from zero, so a multi-byte character earlier in the pattern moves
        // them by more than one.
        return fail(fmt::format("expected {} at index {}", what, at));
    }
    diag::StrResult<std::vector<PatternItem>> missing_bracket(std::size_t open) const
    {
        return fail(fmt::format("missing closing bracket for bracket at index {}", open));
    }
    template <typename T>
    static diag::StrResult<T> pass(diag::StrResult<std::vector<PatternItem>> failure)
    {
        // Reads the error without a test, so the argument must be a failure. The callers hand over
        // the results of fail, expected and missing_bracket, which are nothing else.
        return std::unexpected(std::move(failure).error());
    }

    void skip_space()
    {
        while (m_pos < m_text.size() && is_space(m_text[m_pos]))
            ++m_pos;
    }

    // A run up to white space, a bracket or the end.
    std::string_view word()
    {
        // The result can be empty, when m_pos already stands on white space, a bracket or the end.
        // It views m_text and copies nothing.
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && !is_space(m_text[m_pos]) && m_text[m_pos] != '[' && m_text[m_pos] != ']')
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // One bracketed item; m_pos is at its opening bracket.
    diag::StrResult<PatternItem> item(std::size_t depth)
    {
        // The bracket's index is kept for messages about the whole item, the index after it for
        // messages about the name.
        std::size_t open = m_pos++;
        std::size_t name_at = m_pos;
        std::string_view name = word();
        // Tested before the empty name, so "[" reports a missing closing bracket while "[]" and "[
        // day]" report a missing component name at index 1. It also guarantees that nesting can
        // read the character at m_pos.
        if (m_pos >= m_text.size())
            return pass<PatternItem>(missing_bracket(open));
        if (name.empty())
            return pass<PatternItem>(fail(fmt::format("expected component name at index {}", name_at)));
        if (name == "optional" || name == "first")
            return nesting(name == "first", open, depth);

        // Modifiers that the pattern leaves out keep the default member values of this object.
        PatternComponent component;
        bool known = false;
        for (const auto& w : component_words)
            if (w.word == name) {
                component.name = w.name;
                known = true;
            }
        if (!known)
            return pass<PatternItem>(fail(fmt::format("invalid component name '{}' at index {}", name, name_at)));
        // Records that a count was written. The count field alone cannot tell a given value from
        // its default.
        bool has_count = false;
        // Each round takes one modifier. White space is required in front of it, and may also
        // stand before the closing bracket, which is why the bracket is tested twice.
        while (true) {
            if (m_pos >= m_text.size())
                return pass<PatternItem>(missing_bracket(open));
            if (m_text[m_pos] == ']')
                break;
            if (!is_space(m_text[m_pos]))
                return pass<PatternItem>(expected("whitespace", m_pos));
            skip_space();
            if (m_pos >= m_text.size())
                return pass<PatternItem>(missing_bracket(open));
            if (m_text[m_pos] == ']')
                break;
            std::size_t token_at = m_pos;
            std::string_view token = word();
            // The first colon splits key from value. Without one the error points just past the
            // token: in "[day padding]" the token starts at 5 and is 7 long, so index 12 is
            // reported.
            std::size_t colon = token.find(':');
            if (colon == std::string_view::npos)
                return pass<PatternItem>(expected("modifier value", token_at + token.size()));
            std::string_view key = token.substr(0, colon);
            std::string_view value = token.substr(colon + 1);
            std::optional<Modifier> modifier;
            for (const auto& w : modifier_words)
                if (w.word == key)
                    modifier = w.modifier;
            // A misspelt key and a key that belongs to another component, as in "[day repr:long]",
            // are reported alike. takes_modifier must pass before apply_modifier runs, whose Repr
            // branch treats every name it does not list as the hour.
            if (!modifier || !takes_modifier(component.name, *modifier))
                return pass<PatternItem>(fail(fmt::format("invalid modifier '{}' at index {}", key, token_at)));
            // A repeated modifier is no error; the later value overwrites the earlier one. On
            // failure the index is that of the value: 5 + 7 + 1 = 13 for "[day padding:no]".
            if (!apply_modifier(component, *modifier, value))
                return pass<PatternItem>(
                    fail(fmt::format("invalid modifier '{}' at index {}", value, token_at + colon + 1)));
            has_count = has_count || *modifier == Modifier::Count;
        }
        ++m_pos;  // the closing bracket
        if (component.name == Name::Ignore && !has_count)
            return pass<PatternItem>(fail(fmt::format("missing required modifier count for component at index {}", open)));
        return PatternItem{PatternItem::Kind::Component, {}, component, {}};
    }

    // "[optional [...]]" or "[first [...] ...]"; m_pos is after the keyword.
    diag::StrResult<PatternItem> nesting(bool first, std::size_t open, std::size_t depth)
    {
        // The keyword must be followed by white space, so "[optional[day]]" fails at index 9. item
        // has already checked that m_pos lies within the text.
        if (!is_space(m_text[m_pos]))
            return pass<PatternItem>(
                expected(first ? "whitespace after `first`" : "whitespace after `optional`", m_pos));
        PatternItem out{first ? PatternItem::Kind::First : PatternItem::Kind::Optional, {}, {}, {}};
        // "optional" takes exactly one nested description and "first" one or more. Leaving the
        // loop requires a non-empty list, and write_items depends on that when it takes the front
        // element. White space between the nested brackets is allowed but not required.
        while (true) {
            skip_space();
            if (m_pos >= m_text.size())
                return pass<PatternItem>(missing_bracket(open));
            if (m_text[m_pos] == ']' && !out.nested.empty())
                break;
            if (m_text[m_pos] != '[' || (!first && !out.nested.empty()))
                return pass<PatternItem>(expected(out.nested.empty() ? "opening bracket" : "closing bracket", m_pos));
            std::size_t nested_open = m_pos++;
            // description returns standing on the closing bracket, which the next line consumes.
            // The deeper level is passed on here, which is what makes the nesting limit work.
            out.nested.push_back(TESSARY_TRY(description(true, nested_open, depth + 1)));
            ++m_pos;  // the nested description's closing bracket
        }
        ++m_pos;  // the item's closing bracket
        return out;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// --- formatting ---

enum class Failure : std::uint8_t { InsufficientInformation, InvalidComponent };

// Kept free of formatted text; format_datetime turns it into the message the user sees.
struct FormatError {
    Failure failure;
    // Does not own its characters. The one non-empty value used is a string literal, which lives
    // as long as the program.
    std::string_view component;  // InvalidComponent
};

// Looked up by month number minus one. The short form is the first three bytes, which works
// because the names are plain ASCII.
constexpr std::array<std::string_view, 12> month_names = {"January", "February", "March", "April", "May", "June",
                                                          "July", "August", "September", "October", "November",
                                                          "December"};
// Monday comes first to agree with date_weekday, whose result runs from 1 for Monday to 7 for
// Sunday.
constexpr std::array<std::string_view, 7> weekday_names = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                           "Friday", "Saturday", "Sunday"};

// The width is a minimum: 7 at width 3 gives "007" or "  7", and a longer number is not cut.
// Callers pass no negative value, because the fill would end up in front of the minus sign.
std::string padded(std::int64_t magnitude, std::size_t width, Padding padding)
{
    std::string digits = std::to_string(magnitude);
    if (padding != Padding::None && digits.size() < width)
        digits.insert(0, width - digits.size(), padding == Padding::Zero ? '0' : ' ');
    return digits;
}

unsigned iso_weeks_in_year(std::int32_t year)
{
    // A year has 53 ISO weeks when it starts on a Thursday, or on a Wednesday in a leap year.
    unsigned jan1 = date_weekday(CalendarDate{year, 1});
    // 2015 began on a Thursday and 2020, a leap year, on a Wednesday, so both have 53 weeks. 2021
    // began on a Friday and has 52.
    return jan1 == 4 || (jan1 == 3 && is_leap_year(year)) ? 53 : 52;
}

// The ISO week number and the year it belongs to.
std::pair<unsigned, std::int32_t> iso_week(const CalendarDate& d)
{
    // Friday 1 January 2021 gives (1 - 5 + 10) / 7 = 0, so it falls in the last week of 2020,
    // which is 53. Tuesday 31 December 2024 gives (366 - 2 + 10) / 7 = 53, more than the 52 weeks
    // of 2024, so it is week 1 of 2025.
    int week = (static_cast<int>(d.ordinal) - static_cast<int>(date_weekday(d)) + 10) / 7;
    if (week < 1)
        return {iso_weeks_in_year(d.year - 1), d.year - 1};
    if (static_cast<unsigned>(week) > iso_weeks_in_year(d.year))
        return {1, d.year + 1};
    return {static_cast<unsigned>(week), d.year};
}

// Together with needs_time this guards write_component. A component that reads the date has to be
// listed here, or it would be written for a value that holds just a time.
bool needs_date(Name n)
{
    return n == Name::Day || n == Name::Month || n == Name::Ordinal || n == Name::Weekday || n == Name::WeekNumber ||
           n == Name::Year;
}

bool needs_time(Name n)
{
    return n == Name::Hour || n == Name::Minute || n == Name::Period || n == Name::Second || n == Name::Subsecond;
}

std::expected<void, FormatError> write_component(std::string& out, const PatternComponent& c, const Datetime& dt)
{
    // A datetime holds no offset, so offsets and timestamps can never be written.
    if ((needs_date(c.name) && !dt.has_date()) || (needs_time(c.name) && !dt.has_time()) ||
        c.name == Name::OffsetHour || c.name == Name::OffsetMinute || c.name == Name::OffsetSecond ||
        c.name == Name::UnixTimestamp)
        return std::unexpected(FormatError{Failure::InsufficientInformation, {}});
    // Both references are taken whichever half is present. The test above has already refused a
    // component that would read the absent half.
    const CalendarDate& d = dt.date();
    const ClockTime& t = dt.time();
    switch (c.name) {
    case Name::Day: out += padded(date_day(d), 2, c.padding); break;
    case Name::Month: {
        unsigned m = date_month(d);
        if (c.repr == 0)
            out += padded(m, 2, c.padding);
        else
            out += c.repr == 1 ? month_names[m - 1] : month_names[m - 1].substr(0, 3);
        break;
    }
    case Name::Ordinal: out += padded(d.ordinal, 3, c.padding); break;
    case Name::Weekday: {
        unsigned from_monday = date_weekday(d) - 1;  // 0 to 6
        switch (c.repr) {
        case 0: out += weekday_names[from_monday]; break;
        case 1: out += weekday_names[from_monday].substr(0, 3); break;
        // Counts from Sunday: the remainder turns Sunday's 6 into 0 and Monday's 0 into 1. A
        // Wednesday gives 3, or 4 when one-indexed.
        case 2: out += std::to_string((from_monday + 1) % 7 + (c.one_indexed ? 1 : 0)); break;
        default: out += std::to_string(from_monday + (c.one_indexed ? 1 : 0)); break;
        }
        break;
    }
    case Name::WeekNumber: {
        unsigned from_monday = date_weekday(d) - 1;
        unsigned week = 0;
        // The two other numberings begin week 1 at the year's first Sunday or Monday, and the days
        // before it are week 0. Sunday 1 January 2023 is (1 + 6 - 0) / 7 = 1 when weeks start on
        // Sunday, but (1 + 6 - 6) / 7 = 0 when they start on Monday.
        if (c.repr == 0)
            week = iso_week(d).first;
        else if (c.repr == 1)
            week = (d.ordinal + 6 - (from_monday + 1) % 7) / 7;  // weeks start on Sunday
        else
            week = (d.ordinal + 6 - from_monday) / 7;
        out += padded(week, 2, c.padding);
        break;
    }
    case Name::Year: {
        // The ISO year can differ from the calendar year near January: 1 January 2021 gives 2020,
        // the year its ISO week belongs to.
        std::int32_t year = c.iso_week_base ? iso_week(d).second : d.year;
        // Checked after the base is applied, since iso_week can step one year past either end of
        // the range.
        if (year < min_year || year > max_year)
            return std::unexpected(FormatError{Failure::InvalidComponent, "year"});
        // Sign and digits are written apart, so that padding goes between them: -44 becomes
        // "-0044".
        std::int32_t magnitude = year < 0 ? -year : year;
        // The two-digit form leaves before the sign is written: 2024 gives "24" and -44 gives
        // "44", even with a mandatory sign.
        if (c.repr == 2) {
            out += padded(magnitude % 100, 2, c.padding);
            break;
        }
        if (year < 0)
            out += '-';
        else if (c.mandatory_sign)
            out += '+';
        out += c.repr == 1 ? padded(magnitude / 100, 2, c.padding) : padded(magnitude, 4, c.padding);
        break;
    }
    case Name::Hour: {
        unsigned h = t.hour;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (c.repr == 1)
            h = h % 12 == 0 ? 12 : h % 12;
        out += padded(h, 2, c.padding);
        break;
    }
    case Name::Minute: out += padded(t.minute, 2, c.padding); break;
    case Name::Second: out += padded(t.second, 2, c.padding); break;
    case Name::Period:
        out += t.hour < 12 ? (c.upper_case ? "AM" : "am") : (c.upper_case ? "PM" : "pm");
        break;
    case Name::Subsecond: {
        // The leading zeros carry the place value: 5,000,000 nanoseconds are "005000000", which
        // "1+" shortens to "005".
        std::string digits = fmt::format("{:09}", t.nanosecond);
        if (c.digits == 0) {
            // A value of zero has no other digit to find, so one "0" is kept instead of an empty
            // string.
            std::size_t last = digits.find_last_not_of('0');
            digits.resize(last == std::string::npos ? 1 : last + 1);
        } else {
            // Cuts without rounding: 999,999,999 nanoseconds at three digits give "999", with no
            // carry into the second.
            digits.resize(c.digits);
        }
        out += digits;
        break;
    }
    default: break;  // ignore and end write nothing
    }
    return {};
}

std::expected<void, FormatError> write_items(std::string& out, const std::vector<PatternItem>& items,
                                             const Datetime& dt)
{
    // Stops at the first failure and leaves in `out` what was written so far, so the caller must
    // discard it then.
    for (const PatternItem& item : items) {
        switch (item.kind) {
        case PatternItem::Kind::Literal: out += item.literal; break;
        case PatternItem::Kind::Component: TESSARY_TRY(write_component(out, item.component, dt)); break;
        // An optional part is written like any other, and of the alternatives in "first" just the
        // leading one is used. A failure inside is passed on; it neither skips the part nor tries
        // the next alternative.
        case PatternItem::Kind::Optional:
        case PatternItem::Kind::First: TESSARY_TRY(write_items(out, item.nested.front(), dt)); break;
        }
    }
    return {};
}

std::string_view default_pattern(Datetime::Form form)
{
    // Each pattern uses only components that its form can supply, so a default does not end in
    // insufficient information.
    switch (form) {
    case Datetime::Form::Date: return "[year]-[month]-[day]";
    case Datetime::Form::Time: return "[hour]:[minute]:[second]";
    case Datetime::Form::Datetime: return "[year]-[month]-[day] [hour]:[minute]:[second]";
    }
    return {};
}

} // namespace

diag::StrResult<DisplayPattern> parse_display_pattern(std::string_view text)
{
    Parser parser(text);
    // At the top level a closing bracket is plain text, so success means the whole text was
    // consumed.
    auto items = TESSARY_TRY(parser.description(false, 0, 0));
    return DisplayPattern{Str(text), std::move(items)};
}

diag::StrResult<Str> format_datetime(const Datetime& value, const Smart<DisplayPattern>& pattern)
{
    // Declared outside the branch because `used` may refer to it until the items have been
    // written.
    std::optional<DisplayPattern> fallback;
    if (pattern.is_auto())
        fallback = *parse_display_pattern(default_pattern(value.form()));  // the defaults always parse
    const DisplayPattern& used = pattern.is_auto() ? *fallback : pattern.custom();
    std::string out;
    auto written = write_items(out, used.items, value);
    if (!written) {
        if (written.error().failure == Failure::InsufficientInformation)
            return std::unexpected(Str("failed to format datetime (insufficient information)"));
        return std::unexpected(Str("invalid component '" + std::string(written.error().component) + "'"));
    }
    return Str(out);
}

diag::HintedResult<DisplayPattern> Cast<DisplayPattern>::cast(Value v)
{
    // The value is read as a string with no test of its kind, so the caller must have settled
    // that.
    auto parsed = parse_display_pattern(v.as_str().view());
    if (!parsed)
        return std::unexpected(diag::HintedString(std::move(parsed).error()));
    return std::move(*parsed);
}

} // namespace tessary::foundations
