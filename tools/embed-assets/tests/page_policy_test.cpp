// A page's policy: the configured one with the page's script hashes in script-src.
#include "folvane/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

namespace folvane::assets {
namespace {

TEST(PagePolicy, AddsTheHashesToScriptSrc)
{
    const std::vector<std::string> hashes{"sha256-AAA=", "sha256-BBB="};
    struct Case {
        const char* name;
        const char* policy;
        const char* expected;
    };
    // An existing script-src keeps its place among the directives and its sources their order,
    // with additions at its end; a new one goes last. In "no repeats", 'self' and the first hash
    // are already there, so only the second is appended.
    const Case cases[] = {
        {"created when missing", "default-src 'self'; object-src 'none';",
         "default-src 'self'; object-src 'none'; script-src 'self' 'sha256-AAA=' 'sha256-BBB=';"},
        {"self added to an existing directive", "script-src asset:; img-src data:;",
         "script-src asset: 'self' 'sha256-AAA=' 'sha256-BBB='; img-src data:;"},
        {"no repeats", "script-src 'self' 'sha256-AAA=';",
         "script-src 'self' 'sha256-AAA=' 'sha256-BBB=';"},
        {"blanks normalised", "  default-src   'self' ;;img-src data:",
         "default-src 'self'; img-src data:; script-src 'self' 'sha256-AAA=' 'sha256-BBB=';"},
        {"empty policy", "", "script-src 'self' 'sha256-AAA=' 'sha256-BBB=';"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(policy_with_script_hashes(c.policy, hashes), c.expected);
    }
}

TEST(PagePolicy, WithoutHashesThePolicyStaysAsItIs)
{
    // The blank before the semicolon is the point: parsing and writing the policy again would drop
    // it, so its survival shows the text was passed through as given.
    EXPECT_EQ(policy_with_script_hashes("default-src 'self' ;", {}), "default-src 'self' ;");
}

} // namespace
} // namespace folvane::assets
