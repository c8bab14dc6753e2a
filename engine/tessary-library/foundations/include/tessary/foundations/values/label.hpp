// label.hpp - Label: the name that marks an element for references and queries.
//
// The markup writes labels as <name> with identifier-like names only; the constructor
// `label` takes any non-empty string. The name is interned, so comparing and hashing
// labels are integer operations.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/utils/pico.hpp"

#include <string>
#include <string_view>

namespace tessary::foundations {

struct FuncTable;

struct Label {
    utils::InternedStr name;

    friend bool operator==(Label a, Label b) noexcept { return a.name == b.name; }
};

// The label of a name; "label name must not be empty" for the empty name.
[[nodiscard]] diag::StrResult<Label> label_new(std::string_view name);

// The label's text.
[[nodiscard]] std::string label_name(Label label);

// "<name>" when the name could be written as a label literal, else "label(\"name\")".
[[nodiscard]] std::string label_repr(Label label);

extern const FuncTable label_constructor;

} // namespace tessary::foundations
