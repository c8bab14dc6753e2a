// align_point_elem.cpp - the alignment point's table.
#include "tessary/math/align_point_elem.hpp"

#include "tessary/utils/immortal.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

namespace {

// Supplies the alignment point's element table, a constructor that takes nothing from its
// arguments, and one shared instance.
diag::SourceResult<fnd::Content> align_point_construct(fnd::EngineContext&, fnd::Arguments&)
{
    return fnd::content_new<AlignPointElem>({});
}

constexpr fnd::ElementTable align_point_make_table()
{
    fnd::ElementTable t = fnd::element_table<AlignPointElem>("align-point", "Alignment Point",
                                                             "A math alignment point: `&`, `&&`.", {});
    t.element_construct = &align_point_construct;
    return t;
}

} // namespace

constinit const fnd::ElementTable AlignPointElem::table = align_point_make_table();

fnd::Content shared_align_point()
{
    // Built on the first call; the language makes concurrent first calls wait for it. Later calls
    // reuse that element instead of creating another.
    static utils::Immortal<fnd::Content> shared(fnd::content_new<AlignPointElem>({}));
    return shared.get();
}

} // namespace tessary::math
