// syntax_set.hpp - syntax definitions compiled into sets that colour source code.
//
// A definition is a YAML mapping: a `name`, the `file_extensions` it serves, its base
// `scope`, `variables` substituted into its regexes as {{name}}, and `contexts`, each a
// list of rules (a regex `match` with its `scope`, `captures` and a stack action `push`,
// `set`, `pop` or `embed`/`escape`, or an `include` of another context) and settings
// (`meta_scope`, `meta_content_scope`, `meta_include_prototype`, `clear_scopes`). Regexes
// are Oniguruma's; lines are matched without their terminators. The `prototype` context
// is tried first in every context that does not refuse it; `with_prototype` adds one to
// a push and everything pushed above it.
//
// A set is immutable once built and safe to share between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::syntax {

namespace detail {
struct SetData;
}

// Where in the YAML text a definition failed.
struct ErrorLocation {
    std::size_t offset = 0;  // bytes from the start of the text
    std::size_t line = 1;    // one-based
    std::size_t column = 0;  // zero-based, in characters
};

struct ParseError {
    std::string message;  // "expected a mapping for `contexts`"
    std::optional<ErrorLocation> location;
};

// The public face of one definition of a set.
struct SyntaxInfo {
    std::string name;
    std::vector<std::string> file_extensions;
    std::string scope;  // "source.python"
};

class SyntaxSet {
public:
    SyntaxSet();  // a set without syntaxes

    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] const SyntaxInfo& info(std::size_t syntax) const;

    // The syntax for a language token: the last one whose file extensions hold it, else
    // the last one named so; both compared ignoring ASCII case.
    [[nodiscard]] std::optional<std::size_t> find_by_token(std::string_view token) const noexcept;

    [[nodiscard]] const detail::SetData& data() const noexcept { return *m_data; }

private:
    friend class SyntaxSetBuilder;
    explicit SyntaxSet(std::shared_ptr<const detail::SetData> data) : m_data(std::move(data)) {}
    std::shared_ptr<const detail::SetData> m_data;
};

// Gathers definitions, then links them: `scope:` references of one definition reach the
// others added to the same builder.
class SyntaxSetBuilder {
public:
    SyntaxSetBuilder();
    ~SyntaxSetBuilder();
    SyntaxSetBuilder(SyntaxSetBuilder&&) noexcept;
    SyntaxSetBuilder& operator=(SyntaxSetBuilder&&) noexcept;

    // Compiles one definition from UTF-8 YAML text; on failure nothing is added.
    [[nodiscard]] std::expected<void, ParseError> add(std::string_view yaml);
    // The set of everything added; the builder is empty afterwards.
    [[nodiscard]] SyntaxSet build();

private:
    std::unique_ptr<detail::SetData> m_data;
};

// A set of the one definition in `yaml`.
[[nodiscard]] std::expected<SyntaxSet, ParseError> compile_syntax(std::string_view yaml);

// The definitions that ship with the program, built once on first use.
[[nodiscard]] const SyntaxSet& builtin_syntax_set();

} // namespace platform::syntax
