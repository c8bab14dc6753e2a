// math.cpp - math expressions.
#include "eval_internal.hpp"

namespace tessary::eval {
} // namespace tessary::eval
