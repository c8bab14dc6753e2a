// value_mapping_test.cpp - datetimes read from data, and the kinds without a data counterpart
// written to each format.
#include "tessary/foundations/content/content_add.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/decimal.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/loading/formats.hpp"
#include "tessary/loading/value_mapping.hpp"

#include "data_of.hpp"

#include <gtest/gtest.h>

namespace tessary::loading {
namespace {

using foundations::Str;
using foundations::ValueKind;

// A datetime as its debug text; a map still holding the marker as "map" and the text.
std::string shown(const Value& value)
{
    if (value.is(ValueKind::Datetime))
        return foundations::datetime_debug_text(value.as_datetime());
    if (value.is(ValueKind::Dictionary) && value.as_dict().size() == 1 &&
        value.as_dict().key_at(0).view() == datetime_marker_key)
        return "map " + std::string(value.as_dict().value_at(0).as_str().view());
    return foundations::value_repr(value);
}

struct TomlCase {
    const char* document;
    const char* value;  // key t, as shown
};

// Each TOML date, time and datetime form, and those that keep the marker map because a
// datetime value cannot hold their offset or fraction.
TEST(ValueMappingTest, TomlDatetimesBecomeValues)
{
    const TomlCase cases[] = {
        {"t = 1979-05-27T07:32:00Z", "Datetime(1979-05-27 07:32:00.000000000)"},
        {"t = 1979-05-27T07:32:00", "Datetime(1979-05-27 07:32:00.000000000)"},
        {"t = 1979-05-27 07:32:00", "Datetime(1979-05-27 07:32:00.000000000)"},
        {"t = 1979-05-27", "Date(1979-05-27)"},
        {"t = 07:32:00", "Time(07:32:00.000000000)"},
        {"t = 2024-02-29", "Date(2024-02-29)"},
        {"t = 1979-05-27T07:32:00.5", "map 1979-05-27T07:32:00.5"},
        {"t = 07:32:00.25", "map 07:32:00.25"},
        {"t = 1979-05-27T00:32:00-07:00", "map 1979-05-27T00:32:00-07:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        auto value = toml_decode(c.document);
        ASSERT_TRUE(value.has_value()) << value.error().message;
        EXPECT_EQ(shown(value->as_dict().value_at(0)), c.value);
    }
    auto nested = toml_decode("list = [1979-05-27, { d = 07:32:00 }]");
    ASSERT_TRUE(nested.has_value());
    const Array& list = nested->as_dict().value_at(0).as_array();
    EXPECT_EQ(shown(list.items()[0]), "Date(1979-05-27)");
    EXPECT_EQ(shown(list.items()[1].as_dict().value_at(0)), "Time(07:32:00.000000000)");
}

Value marker(Value text)
{
    Dictionary dict;
    dict.insert(Str(datetime_marker_key), std::move(text));
    return Value(std::move(dict));
}

bool unchanged_map(const Value& map)
{
    Value visited = value_visit_map(map.as_dict());
    return visited.is(ValueKind::Dictionary) && foundations::ops_equal(visited, map);
}

// Any reader's map with the marker is a datetime when its text is one of the four forms
// and a real date and time; everything else stays the map it was.
TEST(ValueMappingTest, MarkerRuleForEveryMap)
{
    auto json = json_decode(data_of(R"({"$__toml_private_datetime": "2024-05-01"})"));
    ASSERT_TRUE(json.has_value());
    ASSERT_TRUE(json->is(ValueKind::Datetime));
    EXPECT_EQ(json->as_datetime().form(), foundations::Datetime::Form::Date);

    const char* unchanged[] = {
        "2024-02-30",          "2023-02-29",          "2024-13-01",       "2024-00-10",
        "24:00:00",            "12:60:00",            "12:00:60",         "2024-05-01T12:00:00z",
        "2024-05-01t12:00:00", "2024-05-01T12:00:00ZZ", "2024-5-01",      "+024-05-01",
        "2024-05-01 ",         "12:00",               "",                 "2024-05-01T25:00:00Z",
    };
    for (const char* text : unchanged) {
        SCOPED_TRACE(text);
        Value map = marker(Value(Str(text)));
        EXPECT_TRUE(unchanged_map(map));
    }

    Value not_a_string = marker(Value(20240501));
    EXPECT_TRUE(unchanged_map(not_a_string));
    Dictionary two = marker(Value(Str("2024-05-01"))).as_dict();
    two.insert(Str("other"), Value(1));
    EXPECT_TRUE(unchanged_map(Value(two)));
    Dictionary other_key;
    other_key.insert(Str("$__toml_private_datetimes"), Value(Str("2024-05-01")));
    EXPECT_TRUE(unchanged_map(Value(other_key)));
}

// A symbol is written as its text, datetimes, decimals and durations as their code form,
// in every format; none of them becomes a native date or number.
TEST(ValueMappingTest, WritingKindsWithoutACounterpart)
{
    Dictionary dict;
    dict.insert(Str("date"), Value(foundations::Datetime::of_date(*foundations::calendar_date(2024, 1, 2))));
    dict.insert(Str("num"), Value(*foundations::Decimal::parse("1.50")));
    dict.insert(Str("span"), Value(foundations::Duration{90, 0}));
    dict.insert(Str("sym"), Value(foundations::Symbol::single("\xe2\x86\x92")));
    const Value value(dict);

    EXPECT_EQ(*json_encode(value, false),
              R"x({"date":"datetime(year: 2024, month: 1, day: 2)","num":"decimal(\"1.50\")",)x"
              R"x("span":"duration(minutes: 1, seconds: 30)","sym":"→"})x");
    EXPECT_EQ(*yaml_encode(value),
              "date: 'datetime(year: 2024, month: 1, day: 2)'\nnum: decimal(\"1.50\")\n"
              "span: 'duration(minutes: 1, seconds: 30)'\nsym: →\n");
    EXPECT_EQ(*toml_encode(dict, false),
              "date = \"datetime(year: 2024, month: 1, day: 2)\"\nnum = \"decimal(\\\"1.50\\\")\"\n"
              "span = \"duration(minutes: 1, seconds: 30)\"\nsym = \"→\"\n");

    auto cbor = cbor_encode(value);
    auto back = cbor_decode(cbor);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(foundations::value_repr(*back),
              "(\n  date: \"datetime(year: 2024, month: 1, day: 2)\",\n  num: \"decimal(\\\"1.50\\\")\",\n"
              "  span: \"duration(minutes: 1, seconds: 30)\",\n  sym: \"→\",\n)");
    // The symbol is a text string item: major type 3 with its three bytes.
    const std::uint8_t sym_item[] = {0x63, 0x73, 0x79, 0x6d, 0x63, 0xe2, 0x86, 0x92};
    ASSERT_GE(cbor.size(), sizeof sym_item);
    EXPECT_TRUE(std::equal(std::end(sym_item) - 8, std::end(sym_item), cbor.end() - 8));
}

} // namespace
} // namespace tessary::loading

namespace tessary::loading {
namespace {

// Content is written as a map: "func" first, then the held fields and the label.
TEST(ValueMappingTest, ContentAsAMap)
{
    using namespace foundations;
    Content heading = content_add(content_text(Str("a")), content_symbol(Str("\xe2\x86\x92")));
    content_set_label(heading, *label_new("intro"));
    const Value value(heading);

    EXPECT_EQ(*json_encode(value, false),
              R"({"func":"sequence","children":[{"func":"text","text":"a"},{"func":"symbol","text":"→"}],)"
              R"("label":"<intro>"})");
    EXPECT_EQ(*yaml_encode(Value(content_text(Str("a")))), "func: text\ntext: a\n");
    Dictionary dict;
    dict.insert(Str("c"), Value(shared_parbreak()));
    EXPECT_EQ(*toml_encode(dict, false), "[c]\nfunc = \"parbreak\"\n");
    auto back = cbor_decode(cbor_encode(Value(content_text(Str("a")))));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(value_repr(*back), "(func: \"text\", text: \"a\")");
}

// Counts what a writer is given: the deepest nesting and the texts.
struct CountingSink final : ValueSink {
    bool human_readable() const override { return true; }
    void write_none() override {}
    void write_bool(bool) override {}
    void write_int(std::int64_t) override {}
    void write_float(double) override {}
    void write_str(std::string_view v) override { texts.emplace_back(v); }
    void write_bytes(std::span<const std::uint8_t>) override {}
    void begin_array(std::size_t) override { deeper(); }
    void end_array() override { --depth; }
    void begin_map(std::size_t) override { deeper(); }
    void write_key(std::string_view) override {}
    void end_map() override { --depth; }
    void deeper() { max_depth = std::max(max_depth, ++depth); }

    std::size_t depth = 0, max_depth = 0;
    std::vector<std::string> texts;
};

// Content nested 200 000 levels is written with a walk of its own stack: a walk that
// recursed would overflow the call stack, and one that rescanned would never finish.
TEST(ValueMappingTest, DeeplyNestedContentIsWrittenWhole)
{
    using namespace foundations;
    constexpr std::size_t levels = 200'000;
    Content c = content_text(Str("leaf"));
    for (std::size_t i = 0; i < levels; ++i)
        c = content_new<SequenceElem>({.children = std::vector<Content>{std::move(c)}});
    CountingSink sink;
    value_write(Value(std::move(c)), sink);
    EXPECT_EQ(sink.depth, 0u);
    EXPECT_EQ(sink.max_depth, 2 * levels + 1);  // a map and its children array per level
    ASSERT_EQ(sink.texts.size(), levels + 2);   // each level's "sequence", then "text", "leaf"
    EXPECT_EQ(sink.texts.front(), "sequence");
    EXPECT_EQ(sink.texts.back(), "leaf");
}

} // namespace
} // namespace tessary::loading
