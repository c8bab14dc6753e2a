// element_fields_test.cpp - an element whose fields are declared once: the field table,
// the constructor, the set rule and the record's members all come from its declarations.
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"

#include "element_calls.hpp"

#include <gtest/gtest.h>

namespace tessary::foundations {
namespace {

// A note with a bounded settable field (read by a hook), a plain settable field, a
// style-only field, a positional body, variadic extras and a member that is no field.
struct NoteElem {
    static diag::SourceResult<std::optional<std::int64_t>> read_level(Arguments& args);
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Settable<std::int64_t> level;
        Settable<Str> note_title;
        Content body;
        std::vector<Content> extras;
        std::optional<Str> cached;
        static constexpr auto members = std::tuple{
            settable<&Fields::level, "level", [] { return std::int64_t{1}; }, &read_level>("The level."),
            settable<&Fields::note_title, "note-title", [] { return Str("Note"); }>("The title."),
            style_only<bool, "shown", [] { return true; }>("Whether notes are shown."),
            field<&Fields::body, "body">("The body.", FieldFlag::Positional | FieldFlag::Required),
            field<&Fields::extras, "extras">("More.", FieldFlag::Positional | FieldFlag::Variadic),
            internal<&Fields::cached, "cached">()};
    };
    static constexpr std::string_view debug_name = "NoteElem";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

diag::SourceResult<std::optional<std::int64_t>> NoteElem::read_level(Arguments& args)
{
    auto level = TESSARY_TRY(args.named<Spanned<std::int64_t>>("level"));
    if (!level)
        return std::nullopt;
    if (level->value < 1)
        return std::unexpected(diag::diagnostics_of_one(diag::diagnostic_error(level->span, "level must be positive")));
    return level->value;
}

inline constexpr FieldTableOf<NoteElem::Fields> NoteElem::fields = field_table<NoteElem>();
inline const ElementTable NoteElem::table = declared_element_table<NoteElem>("note", "Note", "A note.");

// An element without settable fields has no set rule.
struct PlainElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Content body;
        static constexpr auto members =
            std::tuple{field<&Fields::body, "body">("", FieldFlag::Positional | FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "PlainElem";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};
inline constexpr FieldTableOf<PlainElem::Fields> PlainElem::fields = field_table<PlainElem>();
inline const ElementTable PlainElem::table = declared_element_table<PlainElem>("plain", "Plain", "");

// Two sides with a shorthand for both, a flag that every set rule gives and scripts never
// name, and a count its hook reads through the engine.
struct SidesElem {
    static diag::SourceResult<void> expand_shorthands(Arguments& args);
    static diag::SourceResult<std::optional<std::int64_t>> read_count(EngineContext& engine, Arguments& args);
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Settable<std::int64_t> left;
        Settable<std::int64_t> right;
        Settable<bool> marked;
        Settable<std::int64_t> count;
        static constexpr auto members = std::tuple{
            settable<&Fields::left, "left", [] { return std::int64_t{0}; }>("The left side."),
            settable<&Fields::right, "right", [] { return std::int64_t{0}; }>("The right side."),
            parameter<std::int64_t, "both", [] { return std::int64_t{0}; }>("Both sides."),
            hidden<&Fields::marked, "marked", [] { return true; }>(),
            settable<&Fields::count, "count", [] { return std::int64_t{1}; }, &read_count>("A count, doubled.")};
    };
    static constexpr std::string_view debug_name = "SidesElem";
    static const FieldTableOf<Fields> fields;
    static const ElementTable table;
};

diag::SourceResult<void> SidesElem::expand_shorthands(Arguments& args)
{
    auto both = TESSARY_TRY(args.named<Spanned<std::int64_t>>("both"));
    if (both)
        for (std::string_view side : {"left", "right"})
            give_default_argument(args, side, Value(both->value), both->span);
    return {};
}

diag::SourceResult<std::optional<std::int64_t>> SidesElem::read_count(EngineContext&, Arguments& args)
{
    auto count = TESSARY_TRY(args.named<std::int64_t>("count"));
    return count ? std::optional<std::int64_t>(*count * 2) : std::nullopt;
}

inline constexpr FieldTableOf<SidesElem::Fields> SidesElem::fields = field_table<SidesElem>();
inline const ElementTable SidesElem::table = declared_element_table<SidesElem>("sides", "Sides", "Two sides.");

static_assert(SidesElem::fields.size() == 5, "the parameter and the hidden flag have entries");

// A record's fields are given by name; a list of them by position does not compile, so a
// field added before another cannot shift what a call gives.
template <typename F>
constexpr bool built_by_position = requires { F{std::int64_t{1}, std::int64_t{2}}; };
template <typename F>
constexpr bool built_by_name = requires { F{.left = std::int64_t{1}, .count = std::int64_t{2}}; };
static_assert(!built_by_position<SidesElem::Fields> && built_by_name<SidesElem::Fields>);

constexpr std::uint64_t positional_required = FieldFlag::Positional | FieldFlag::Required;

static_assert(NoteElem::fields.size() == 5, "the internal member has no field");
static_assert(field_id<NoteElem, "note-title"> == 1 && field_id<NoteElem, "shown"> == 2);
static_assert(NoteElem::fields[0].flags == static_cast<std::uint64_t>(FieldFlag::Settable));
static_assert(NoteElem::fields[3].flags == positional_required);
static_assert(NoteElem::fields[4].flags ==
              (FieldFlag::Positional | FieldFlag::Variadic));

TEST(ElementFields, TableFollowsTheDeclarations)
{
    testing::expect_element_tables(std::vector<testing::ElementTableCase>{
        {&NoteElem::table, "note", "Note", {"level", "note-title", "shown", "body", "extras"}},
        {&PlainElem::table, "plain", "Plain", {"body"}},
    });
    EXPECT_EQ(NoteElem::table.element_field_id("cached"), std::nullopt);
    EXPECT_EQ(value_repr(NoteElem::fields[2].field_default().value()), "true");
    EXPECT_EQ(NoteElem::fields[1].docs, "The title.");
    EXPECT_EQ(PlainElem::table.element_set, nullptr);
}

TEST(ElementFields, ConstructAndSetReadTheDeclaredFields)
{
    using testing::ArgList;
    const Value body = Value(content_empty());
    testing::expect_element_calls(std::vector<testing::ElementCallCase>{
        // The hook reads the level for both; style-only fields are no arguments of the
        // constructor.
        {&NoteElem::table, ArgList().named("level", Value(0)).pos(body), "error: level must be positive",
         "error: level must be positive"},
        {&NoteElem::table, ArgList().named("note-title", Value(3)), "error: expected string, found integer",
         "error: expected string, found integer"},
        {&NoteElem::table, ArgList().named("level", Value(2)), "error: missing argument: body",
         "Set(note.level: 2)"},
        {&NoteElem::table, ArgList().named("shown", Value(false)).pos(body),
         "error: unexpected argument: shown", "Set(note.shown: false)"},
    });
}

TEST(ElementFields, ShorthandsHiddenFieldsAndEngineHooks)
{
    using testing::ArgList;
    // Neither the parameter nor the hidden flag is a field scripts may name.
    EXPECT_EQ(SidesElem::table.element_field_id("both"), std::nullopt);
    EXPECT_EQ(SidesElem::table.element_field_id("marked"), std::nullopt);
    EXPECT_EQ(SidesElem::table.element_field_id("count"), std::uint8_t{4});
    EXPECT_EQ(value_repr(SidesElem::fields[2].field_default().value()), "0");
    testing::expect_element_calls(std::vector<testing::ElementCallCase>{
        // The shorthand gives both sides; a side's own argument wins over it.
        {&SidesElem::table, ArgList().named("both", Value(3)), "sides(left: 3, right: 3)",
         "Set(sides.left: 3); Set(sides.right: 3); Set(sides.marked: true)"},
        {&SidesElem::table, ArgList().named("right", Value(5)).named("both", Value(3)), "sides(left: 3, right: 5)",
         "Set(sides.left: 3); Set(sides.right: 5); Set(sides.marked: true)"},
        {&SidesElem::table, ArgList().named("both", Value(Str("x"))), "error: expected integer, found string",
         "error: expected integer, found string"},
        // The hook reads through the engine in the constructor and the set rule alike.
        {&SidesElem::table, ArgList().named("count", Value(4)), "sides(count: 8)",
         "Set(sides.marked: true); Set(sides.count: 8)"},
        {&SidesElem::table, ArgList(), "sides()", "Set(sides.marked: true)"},
        {&SidesElem::table, ArgList().named("marked", Value(false)), "error: unexpected argument: marked",
         "Set(sides.marked: true)"},
    });
}

TEST(ElementFields, RecordHoldsEveryMemberInOrder)
{
    using testing::ArgList;
    const Value body = Value(content_empty());
    auto built = testing::call(Func(NoteElem::table),
                               ArgList().named("note-title", Value(Str("N"))).named("level", Value(3)).pos(body).pos(
                                   body));
    ASSERT_TRUE(built.has_value()) << built.error()[0].message.str();
    const Content& note = built->as_content();
    const auto& f = content_fields<NoteElem>(note);
    EXPECT_EQ(f.level, std::int64_t{3});
    EXPECT_EQ(f.note_title, Str("N"));
    EXPECT_EQ(f.extras.size(), 1U);
    EXPECT_FALSE(f.cached.has_value());
    // Debug names write "_" for "-"; the internal member is part of the record.
    EXPECT_EQ(element_debug_text(note), "NoteElem { level: Some(3), note_title: Some(\"N\"), body: Sequence [], "
                                        "extras: [Sequence []], cached: None }");
}

} // namespace
} // namespace tessary::foundations
