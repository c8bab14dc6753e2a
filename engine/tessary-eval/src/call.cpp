// call.cpp - call expressions, arguments and closures.
#include "eval_internal.hpp"

namespace tessary::eval {
} // namespace tessary::eval
