// shape_rules.hpp - the paged rules of stacks, transforms and shapes: each becomes a block
// whose body is the element's own layouter. Stacks break across regions as set rules on
// `block` say; transforms and shapes are laid out into one region and never break. The
// closed shapes hand their width and height to the block, which sizes their region.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::layout::rules {

// Inserts the rules of stack, move, scale, rotate, skew, line, rect, square, ellipse,
// circle, polygon, curve and path for the paged target, in this order.
void register_shape_rules(foundations::NativeRuleTable& table);

[[nodiscard]] diag::SourceResult<foundations::Content> paged_stack_rule(const foundations::Content& element,
                                                                        foundations::EngineContext& engine,
                                                                        const foundations::StyleChain& styles);
// One rule for the transforms and the open shapes: a block that never breaks.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_single_rule(const foundations::Content& element,
                                                                         foundations::EngineContext& engine,
                                                                         const foundations::StyleChain& styles);
// The closed shapes: as paged_single_rule, with the shape's width and height on the block.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_sized_shape_rule(const foundations::Content& element,
                                                                              foundations::EngineContext& engine,
                                                                              const foundations::StyleChain& styles);

} // namespace tessary::layout::rules
