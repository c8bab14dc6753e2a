// global_module.hpp - build_global_module: the standard library every compilation reads.
//
// The global scope is filled group by group, each group tagging its bindings with its
// documentation category, then a prelude without category: the modules emoji, sym, math
// and pdf (and html with the HTML feature), the colours, the colour constructors and
// range, the directions and alignments. Groups whose elements are not built yet leave
// their place in the order to the issues that bring them.
#pragma once

#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/utils/bitset.hpp"

#include <cstddef>
#include <optional>

namespace tessary::library {

// Feature bits of the library.
inline constexpr std::size_t feature_html = 0;        // the `html` module and `target`
inline constexpr std::size_t feature_pdf_tables = 1;  // the pdf module's table-summary, header-cell, data-cell

// What the library is built from: the routine table (its html module builder is the
// only entry read here), the feature bits and the inputs of `sys`.
struct LibraryBuilder {
    const foundations::Routines& routines;
    utils::BitSet features;
    std::optional<foundations::Dictionary> inputs;  // `sys.inputs`; empty when none
};

// A builder with these routines, no features and no inputs.
[[nodiscard]] LibraryBuilder library_builder_new(const foundations::Routines& routines);

[[nodiscard]] foundations::StandardLibrary build_global_module(const LibraryBuilder& builder);

// The foundations group: the types, repr, panic, assert, eval (and target with the HTML
// feature), then the modules calc and sys.
void define_foundations(foundations::Scope& scope, const foundations::Dictionary& inputs,
                        const utils::BitSet& features);

// The module "sys": `version` (0.14.2) and `inputs`.
[[nodiscard]] foundations::Module sys_module(const foundations::Dictionary& inputs);

} // namespace tessary::library
