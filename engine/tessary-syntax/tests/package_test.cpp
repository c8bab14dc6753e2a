#include "tessary/syntax/package.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessary::syntax;

TEST(Package, ReferencesParseAndDisplayBack)
{
    auto reference = package_reference_parse("@ns/pkg:1.2.3");
    ASSERT_TRUE(reference) << reference.error();
    EXPECT_EQ(reference->namespace_, "ns");
    EXPECT_EQ(reference->name, "pkg");
    EXPECT_EQ(reference->version, (PackageVersion{1, 2, 3}));
    EXPECT_EQ(reference->display(), "@ns/pkg:1.2.3");

    auto odd = package_reference_parse("@_x/my-pkg:+1.0.4294967295");
    ASSERT_TRUE(odd) << odd.error();
    EXPECT_EQ(odd->display(), "@_x/my-pkg:1.0.4294967295");
}

TEST(Package, ReferenceErrors)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "package specification must start with '@'"},
        {"ns/pkg:1.0.0", "package specification must start with '@'"},
        {"@/pkg:1.0.0", "package specification is missing namespace"},
        {"@", "package specification is missing namespace"},
        {"@ns", "package specification is missing name"},
        {"@ns/", "package specification is missing name"},
        {"@ns/:1.0.0", "package specification is missing name"},
        {"@ns/pkg", "package specification is missing version"},
        {"@ns/pkg:", "package specification is missing version"},
        {"@n s/pkg:1.0.0", "`n s` is not a valid package namespace"},
        {"@ns/1pkg:1.0.0", "`1pkg` is not a valid package name"},
        {"@ns/a.b:1.0.0", "`a.b` is not a valid package name"},
        {"@ns/pkg:1.2", "version number is missing patch version"},
        {"@ns/pkg:1.2.3.4.5", "version number has unexpected fourth component: `4`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto reference = package_reference_parse(c.text);
        ASSERT_FALSE(reference);
        EXPECT_EQ(reference.error(), c.message);
    }
}

TEST(Package, VersionParsing)
{
    struct Case {
        const char* text;
        std::optional<PackageVersion> version;
        const char* message;
    };
    const Case cases[] = {
        {"1.2.3", PackageVersion{1, 2, 3}, ""},
        {"+1.2.3", PackageVersion{1, 2, 3}, ""},
        {"0.0.0", PackageVersion{0, 0, 0}, ""},
        {"4294967295.0.0", PackageVersion{4294967295u, 0, 0}, ""},
        {"", std::nullopt, "version number is missing major version"},
        {"1", std::nullopt, "version number is missing minor version"},
        {"1..3", std::nullopt, "version number is missing minor version"},
        {"1.2", std::nullopt, "version number is missing patch version"},
        {"1.2.", std::nullopt, "version number is missing patch version"},
        {"1.2.x", std::nullopt, "`x` is not a valid patch version"},
        {"+.1.1", std::nullopt, "`+` is not a valid major version"},
        {"-1.0.0", std::nullopt, "`-1` is not a valid major version"},
        {"4294967296.0.0", std::nullopt, "`4294967296` is not a valid major version"},
        {"1.2.3.4.5", std::nullopt, "version number has unexpected fourth component: `4`"},
        {"1.2.3.", std::nullopt, "version number has unexpected fourth component: ``"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto version = package_version_parse(c.text);
        if (c.version) {
            ASSERT_TRUE(version) << version.error();
            EXPECT_EQ(*version, *c.version);
        } else {
            ASSERT_FALSE(version);
            EXPECT_EQ(version.error(), c.message);
        }
    }
}

TEST(Package, VersionBoundParsing)
{
    struct Case {
        const char* text;
        std::optional<VersionRequirement> bound;
        const char* message;
    };
    const Case cases[] = {
        {"0.14", VersionRequirement{0, 14, std::nullopt}, ""},
        {"1", VersionRequirement{1, std::nullopt, std::nullopt}, ""},
        {"1.2.3", VersionRequirement{1, 2, 3}, ""},
        {"", std::nullopt, "`` is not a valid major version bound"},
        {"1.", std::nullopt, "`` is not a valid minor version bound"},
        {"1.2.z", std::nullopt, "`z` is not a valid patch version bound"},
        {"1.2.3.4", std::nullopt, "version bound has unexpected fourth component: `4`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto bound = version_bound_parse(c.text);
        if (c.bound) {
            ASSERT_TRUE(bound) << bound.error();
            EXPECT_EQ(*bound, *c.bound);
            EXPECT_EQ(bound->display(), c.text);
        } else {
            ASSERT_FALSE(bound);
            EXPECT_EQ(bound.error(), c.message);
        }
    }
}

TEST(Package, EngineVersionAgainstRequirements)
{
    struct Case {
        const char* requirement;
        bool met;
    };
    const Case cases[] = {
        {"0.14", true}, {"0.14.2", true}, {"0.13.9", true}, {"0", true},  {"0.14.1", true},
        {"0.14.3", false}, {"0.15", false}, {"1", false}, {"0.15.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requirement);
        auto bound = version_bound_parse(c.requirement);
        ASSERT_TRUE(bound);
        EXPECT_EQ(version_at_least(engine_version, *bound), c.met);
    }
}

TEST(Package, ManifestValidation)
{
    auto reference = *package_reference_parse("@ns/pkg:1.2.3");
    auto manifest = [](std::string name, PackageVersion version, std::optional<VersionRequirement> compiler) {
        return PackageManifest{PackageInfo{.name = std::move(name), .version = version, .compiler = compiler}};
    };
    struct Case {
        const char* name;
        PackageManifest manifest;
        const char* message;  // empty: valid
    };
    const Case cases[] = {
        {"matching", manifest("pkg", {1, 2, 3}, std::nullopt), ""},
        {"met requirement", manifest("pkg", {1, 2, 3}, VersionRequirement{0, 14, std::nullopt}), ""},
        {"name and version differ: only the name is reported", manifest("other", {9, 9, 9}, std::nullopt),
         "package manifest contains mismatched name `other`"},
        {"version differs", manifest("pkg", {1, 2, 4}, std::nullopt),
         "package manifest contains mismatched version 1.2.4"},
        {"too new a compiler", manifest("pkg", {1, 2, 3}, VersionRequirement{0, 15, std::nullopt}),
         "package requires Tessary 0.15 or newer (current version is 0.14.2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = package_manifest_validate(c.manifest, reference);
        if (*c.message == '\0') {
            EXPECT_TRUE(result) << result.error();
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), c.message);
        }
    }
}
