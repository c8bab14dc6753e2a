// counter_update.hpp - the counter-update element: one change of a counter, as content.
//
// `counter.step` and `counter.update` return one; it changes the counter only where it
// is placed into the document, and takes effect in layout order. Internal: scripts
// cannot construct it, and only its `key` is a field they can read.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/counter_subject.hpp"

#include <optional>
#include <tuple>

namespace tessary::introspection {

struct CounterUpdateElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        CounterSubject key;
        CounterChange update;

        static constexpr auto members =
            std::tuple{foundations::field<&Fields::key, "key">("The key that identifies the counter.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
                       foundations::internal<&Fields::update, "update">()};
    };
    static constexpr std::string_view debug_name = "CounterUpdateElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The operation table of the CounterStep capability: the change an element makes to
// its counter.
struct CounterStepOps {
    std::optional<CounterChange> (*step)(const foundations::Content& content) = nullptr;
};

// A new counter-update element at `span`.
[[nodiscard]] foundations::Content counter_update_new(CounterSubject key, CounterChange update, syntax::Span span);

// The construct entry of internal elements: "cannot be constructed manually".
[[nodiscard]] diag::SourceResult<foundations::Content> construct_forbidden(foundations::EngineContext& engine,
                                                                          foundations::Arguments& args);

} // namespace tessary::introspection

namespace tessary::foundations {

template <>
struct FieldTraits<introspection::CounterSubject> {
    [[nodiscard]] static Value to_value(const introspection::CounterSubject& s);
    [[nodiscard]] static bool equal(const introspection::CounterSubject& a, const introspection::CounterSubject& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const introspection::CounterSubject& s)
    {
        introspection::counter_subject_hash(h, s);
    }
    static void debug(std::string& out, const introspection::CounterSubject& s) { out += s.debug(); }
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<introspection::CounterChange> {
    [[nodiscard]] static bool equal(const introspection::CounterChange& a, const introspection::CounterChange& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const introspection::CounterChange& c);
    static void debug(std::string& out, const introspection::CounterChange& c) { out += c.debug(); }
};

} // namespace tessary::foundations
