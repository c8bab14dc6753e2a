// access.cpp - field access, places and assignment targets.
#include "eval_internal.hpp"

namespace tessary::eval {
} // namespace tessary::eval
