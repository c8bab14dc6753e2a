// hinted_string.hpp - HintedString: a message without a place, with suggested fixes.
//
// Library code that knows a fix but not the span fails with one of these; the caller that
// knows the span turns it into a diagnostic (hinted_error_at). The first item is the
// message, the rest are hints in order; the list is never empty.
#pragma once

#include "tessary/utils/eco_vec.hpp"
#include "tessary/utils/shared_text.hpp"

#include <initializer_list>
#include <span>
#include <utility>

namespace tessary::diag {

class HintedString {
public:
    // Deliberately implicit: a bare message is a hinted string without hints.
    HintedString(utils::SharedText message)  // NOLINT(google-explicit-constructor)
    {
        m_items.push_back(std::move(message));
    }
    HintedString(const char* message) : HintedString(utils::SharedText(message)) {}  // NOLINT
    HintedString(utils::SharedText message, std::initializer_list<utils::SharedText> hints)
        : HintedString(std::move(message))
    {
        for (const auto& hint : hints)
            m_items.push_back(hint);
    }

    [[nodiscard]] const utils::SharedText& message() const noexcept { return m_items.front(); }
    [[nodiscard]] std::span<const utils::SharedText> hints() const noexcept
    {
        return m_items.as_span().subspan(1);
    }
    void push_hint(utils::SharedText hint) { m_items.push_back(std::move(hint)); }
    [[nodiscard]] const utils::EcoVec<utils::SharedText>& items() const noexcept { return m_items; }

    friend bool operator==(const HintedString&, const HintedString&) = default;

private:
    utils::EcoVec<utils::SharedText> m_items;  // message first, then the hints
};

} // namespace tessary::diag
