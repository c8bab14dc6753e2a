// cite_form.hpp - CiteForm: how a citation is written: in the style's standard way, fit for
// a sentence, as a full entry, or only its author or year.
#pragma once

#include "tessary/foundations/casts/named_choice.hpp"

#include <array>
#include <cstdint>

namespace tessary::model {

enum class CiteForm : std::uint8_t { Normal, Prose, Full, Author, Year };

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct ChoiceTable<model::CiteForm> {
    using F = model::CiteForm;
    static constexpr std::array<Choice<F>, 5> choices{{
        {"normal", "Display in the standard way for the active style.", F::Normal},
        {"prose", "Produces a citation that is suitable for inclusion in a sentence.", F::Prose},
        {"full", "Mimics a bibliography entry, with full information about the cited work.", F::Full},
        {"author", "Shows only the cited work's author(s).", F::Author},
        {"year", "Shows only the cited work's year.", F::Year},
    }};
};

} // namespace tessary::foundations
