// import.cpp - imports, includes and packages.
#include "eval_internal.hpp"

namespace tessary::eval {
} // namespace tessary::eval
