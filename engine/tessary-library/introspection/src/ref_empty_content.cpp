// ref_empty_content.cpp - the empty content of the reference operations.
//
// Until the sequence element's shared empty content is available, this is one record of
// an element without fields that shows as nothing: a content that holds nothing, shared
// by every answer.
#include "tessary/introspection/ref_empty_content.hpp"

#include "tessary/foundations/element_record.hpp"

#include <tuple>

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

struct EmptyElem {
    struct Fields {
        static constexpr auto members = std::tuple{};
    };
    static constexpr std::string_view debug_name = "Empty";
    static const fnd::ElementTable table;
};

const fnd::ElementTable EmptyElem::table =
    fnd::element_table<EmptyElem>("empty", "Empty", "Content that holds nothing.", {});

} // namespace

fnd::Content ref_empty_content()
{
    // Built once, even by concurrent first calls, and kept for the whole process.
    static const fnd::Content shared = fnd::content_new<EmptyElem>({});
    return shared;
}

} // namespace tessary::introspection
