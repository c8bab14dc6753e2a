// bib_budget.hpp - BibBudget: what a reader may still store before it must stop.
#pragma once

#include <cstddef>

namespace tessary::model {

class BibBudget {
public:
    explicit BibBudget(std::size_t limit) noexcept : m_left(limit) {}

    // Takes `amount` from the budget; false, and nothing left, when it does not fit.
    [[nodiscard]] bool charge(std::size_t amount) noexcept
    {
        if (amount > m_left) {
            m_left = 0;
            return false;
        }
        m_left -= amount;
        return true;
    }

private:
    std::size_t m_left;
};

// The text of every failure to stay within the budget.
inline constexpr const char* bib_budget_message = "bibliography exceeds the size limit";

} // namespace tessary::model
