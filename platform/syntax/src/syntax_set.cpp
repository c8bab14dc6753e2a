// syntax_set.cpp - sets of definitions: building, linking and lookup by token.
#include "model.hpp"

namespace platform::syntax {

namespace {

// Folds A to Z only, whatever the locale; bytes of non-ASCII characters must be equal as they are.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

// Points to an empty SetData rather than to null, so size() is 0 and lookups find nothing without
// a special case.
SyntaxSet::SyntaxSet() : m_data(std::make_shared<const detail::SetData>()) {}

std::size_t SyntaxSet::size() const noexcept { return m_data->syntaxes.size(); }

// Throws std::out_of_range for an index not below size().
const SyntaxInfo& SyntaxSet::info(std::size_t syntax) const { return m_data->syntaxes.at(syntax).info; }

// Extensions of every syntax are tried before any name: the token "c" finds an extension "c" at
// index 0 before a name "C" at index 2. Both passes run from the last index down, so the highest
// one wins a tie.
std::optional<std::size_t> SyntaxSet::find_by_token(std::string_view token) const noexcept
{
    const auto& syntaxes = m_data->syntaxes;
    for (std::size_t i = syntaxes.size(); i-- > 0;)
        for (const std::string& ext : syntaxes[i].info.file_extensions)
            if (equal_ignoring_ascii_case(ext, token))
                return i;
    for (std::size_t i = syntaxes.size(); i-- > 0;)
        if (equal_ignoring_ascii_case(syntaxes[i].info.name, token))
            return i;
    return std::nullopt;
}

// The special members are defined here, where SetData is complete, as deleting it through the
// unique_ptr requires.
SyntaxSetBuilder::SyntaxSetBuilder() : m_data(std::make_unique<detail::SetData>()) {}
SyntaxSetBuilder::~SyntaxSetBuilder() = default;
SyntaxSetBuilder::SyntaxSetBuilder(SyntaxSetBuilder&&) noexcept = default;
SyntaxSetBuilder& SyntaxSetBuilder::operator=(SyntaxSetBuilder&&) noexcept = default;

std::expected<void, ParseError> SyntaxSetBuilder::add(std::string_view yaml)
{
    return detail::compile_into(*m_data, yaml);
}

SyntaxSet SyntaxSetBuilder::build()
{
    // Linking writes to the data, so it comes before the data turns const and shared.
    detail::link(*m_data);
    std::shared_ptr<const detail::SetData> data(std::move(m_data));
    // Leaves the builder empty but usable: a later add() starts a new set and cannot touch the one
    // handed out.
    m_data = std::make_unique<detail::SetData>();
    return SyntaxSet(std::move(data));
}

std::expected<SyntaxSet, ParseError> compile_syntax(std::string_view yaml)
{
    SyntaxSetBuilder builder;
    if (auto added = builder.add(yaml); !added)
        return std::unexpected(std::move(added.error()));
    return builder.build();
}

} // namespace platform::syntax
