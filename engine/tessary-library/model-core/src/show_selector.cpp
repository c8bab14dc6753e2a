// show_selector.cpp - the show check and the cast of a show rule's target.
#include "tessary/model_core/show_selector.hpp"

#include "tessary/foundations/values/regex.hpp"

#include <vector>

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

diag::StrResult<void> not_showable()
{
    return std::unexpected(utils::SharedText("this selector cannot be used with show"));
}

} // namespace

diag::StrResult<void> check_showable(const fnd::Selector& selector)
{
    // A work list instead of recursion: scripts nest `or` and `and` deeper than a call
    // stack could follow. Members are visited in order; only the rule's own selector is
    // not nested.
    struct Pending {
        const fnd::Selector* selector;
        bool nested;
    };
    std::vector<Pending> pending{{&selector, false}};
    while (!pending.empty()) {
        const auto [s, nested] = pending.back();
        pending.pop_back();
        switch (s->kind()) {
        case fnd::Selector::Kind::Elem:
        case fnd::Selector::Kind::Label: break;
        case fnd::Selector::Kind::Regex:
            if (nested)
                return not_showable();
            break;
        case fnd::Selector::Kind::Location:
        case fnd::Selector::Kind::Can:
        case fnd::Selector::Kind::Before:
        case fnd::Selector::Kind::After: return not_showable();
        case fnd::Selector::Kind::Or:
        case fnd::Selector::Kind::And:
            for (std::size_t i = s->list().size(); i-- > 0;)
                pending.push_back({&s->list()[i], true});
            break;
        }
    }
    return {};
}

diag::HintedResult<ShowableSelector> showable_selector_from_value(fnd::Value value)
{
    if (!fnd::Cast<ShowableSelector>::is(value))
        return std::unexpected(fnd::cast_mismatch<ShowableSelector>(value));
    fnd::Selector selector = TESSARY_TRY(fnd::selector_from_value(std::move(value)));
    TESSARY_TRY(diag::HintedResult<void>(check_showable(selector)));
    return ShowableSelector{std::move(selector)};
}

} // namespace tessary::model

namespace tessary::foundations {

CastSpec Cast<model::ShowableSelector>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Symbol), CastSpec::of_kind(ValueKind::Str),
                            CastSpec::of_kind(ValueKind::Label), CastSpec::of_kind(ValueKind::Function),
                            CastSpec::of_type(regex_type()), CastSpec::of_type(selector_type())});
}

} // namespace tessary::foundations
