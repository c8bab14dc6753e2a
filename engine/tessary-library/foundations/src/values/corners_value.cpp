// corners_value.cpp - the cast of corner radii.
#include "tessary/foundations/values/corners_value.hpp"

#include "tessary/foundations/values/dict_ops.hpp"

#include <string_view>

namespace tessary::foundations {

namespace {

// Casts a value to four corner radii. Anything but a dictionary is cast as one length for all
// corners; a dictionary is emptied key by key through take, and the broader keys fill in for
// missing narrower ones. What remains afterwards goes to dict_finish, which reports unexpected
// keys with the help of this list.
constexpr std::string_view corner_keys[] = {"top-left", "top-right", "bottom-right", "bottom-left", "left",
                                            "top",      "right",     "bottom",       "rest"};

// The key taken out of the dictionary and cast, or none when it is not there.
diag::HintedResult<std::optional<layout::Rel>> take(Dictionary& dict, std::string_view key)
{
    if (!dict.get(key))
        return std::optional<layout::Rel>();
    // Extracting removes the key, which is why a key that has been handled no longer counts as
    // unexpected at the end.
    Value value = *dict_extract(dict, key);
    layout::Rel rel = TESSARY_TRY(cast_value<layout::Rel>(std::move(value)));
    return std::optional<layout::Rel>(rel);
}

template <typename T>
std::optional<T> either(std::optional<T> first, std::optional<T> second)
{
    return first ? first : second;
}

} // namespace

diag::HintedResult<CornerRadii> Cast<CornerRadii>::cast(Value v)
{
    if (!v.is(ValueKind::Dictionary)) {
        layout::Rel all = TESSARY_TRY(Cast<layout::Rel>::cast(std::move(v)));
        return CornerRadii{all, all, all, all};
    }
    Dictionary dict = v.as_dict();
    // Must come before the search for known keys, which would otherwise reject an empty
    // dictionary.
    if (dict.empty())
        return CornerRadii{};
    bool any_known = false;
    for (std::string_view key : corner_keys)
        any_known = any_known || dict.get(key) != nullptr;
    // A dictionary of other keys is no corner value: its keys are named, without the list
    // of valid ones.
    if (!any_known)
        return std::unexpected(diag::HintedString(dict_finish(dict, std::nullopt).error()));
    // Taken first because the four sides below fall back to it.
    auto rest = TESSARY_TRY(take(dict, "rest"));
    auto left = either(TESSARY_TRY(take(dict, "left")), rest);
    auto top = either(TESSARY_TRY(take(dict, "top")), rest);
    auto right = either(TESSARY_TRY(take(dict, "right")), rest);
    auto bottom = either(TESSARY_TRY(take(dict, "bottom")), rest);
    CornerRadii corners;
    // A corner's own key wins, then top or bottom, then left or right. With only top: 2pt and
    // left: 5pt, both top corners get 2pt, the bottom left gets 5pt and the bottom right stays
    // unset.
    corners.top_left = either(TESSARY_TRY(take(dict, "top-left")), either(top, left));
    corners.top_right = either(TESSARY_TRY(take(dict, "top-right")), either(top, right));
    corners.bottom_right = either(TESSARY_TRY(take(dict, "bottom-right")), either(bottom, right));
    corners.bottom_left = either(TESSARY_TRY(take(dict, "bottom-left")), either(bottom, left));
    // Every known key has been taken by now, so whatever is left was not expected.
    auto finished = dict_finish(dict, corner_keys);
    if (!finished)
        return std::unexpected(diag::HintedString(finished.error()));
    return corners;
}

CastSpec Cast<CornerRadii>::describe()
{
    return cast_info_union(Cast<layout::Rel>::describe(), CastSpec::of_kind(ValueKind::Dictionary));
}

} // namespace tessary::foundations
