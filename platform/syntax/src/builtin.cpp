// builtin.cpp - the built-in set: every definition under definitions/, linked together
// so that one may embed another by its scope.
#include "model.hpp"

#include <stdexcept>

namespace platform::syntax {

namespace detail {
const std::vector<std::string_view>& builtin_definitions();
}

const SyntaxSet& builtin_syntax_set()
{
    static const SyntaxSet set = [] {
        SyntaxSetBuilder builder;
        for (const std::string_view definition : detail::builtin_definitions())
            if (auto added = builder.add(definition); !added)
                throw std::logic_error("a built-in syntax definition does not compile: " + added.error().message);
        return builder.build();
    }();
    return set;
}

} // namespace platform::syntax
