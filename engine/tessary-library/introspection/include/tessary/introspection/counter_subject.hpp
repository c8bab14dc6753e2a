// counter_subject.hpp - CounterSubject: what a counter counts, and so which counter it is.
//
// Pages, the elements a locatable selector matches, or nothing but the updates made
// under a name. Two counters are the same counter exactly when their subjects are equal:
// that decides counter equality, the equality of counter-update keys, and hashes.
#pragma once

#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/foundations/values/str.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary::introspection {

class CounterSubject {
public:
    // In the order of their numbers (the number is part of the hash).
    enum class Kind : std::uint8_t { Page, Selector, Str };

    [[nodiscard]] static CounterSubject page() noexcept { return CounterSubject(Kind::Page); }
    // The selector has passed the locatable check.
    [[nodiscard]] static CounterSubject selector(foundations::Selector selector);
    [[nodiscard]] static CounterSubject str(foundations::Str name);

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] const foundations::Selector& selector_value() const noexcept { return *m_selector; }
    [[nodiscard]] const foundations::Str& str_value() const noexcept { return m_str; }

    // "Page", "Selector(..)", "Str(\"fig\")".
    [[nodiscard]] std::string debug() const;
    // The text inside "counter(...)": page, the selector's text form, or the quoted name.
    [[nodiscard]] std::string repr() const;

    friend bool operator==(const CounterSubject& a, const CounterSubject& b) noexcept;

private:
    explicit CounterSubject(Kind kind) noexcept : m_kind(kind) {}

    Kind m_kind;
    std::optional<foundations::Selector> m_selector;
    foundations::Str m_str;
};

// Another name for the subject where it identifies a counter (counter-update's key).
using CounterKey = CounterSubject;

// The kind number as a signed word, then the name or the selector's structural hash.
void counter_subject_hash(platform::memo::SipHasher& hasher, const CounterSubject& subject);

} // namespace tessary::introspection
