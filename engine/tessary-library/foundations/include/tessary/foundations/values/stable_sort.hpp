// stable_sort.hpp - a stable merge sort that stays safe under any comparator.
//
// The comparators of `sorted` run script code: they may answer inconsistently (false
// both ways, true both ways, true for an item against itself) or stop mattering after an
// error. The library sorts assume a strict weak order and may then read out of bounds or
// loop. A bottom-up merge only ever asks "does the right run's head go first?", and every
// answer moves exactly one item forward, so each pass ends after n steps, every index
// stays within its run, and each item lands exactly once whatever the answers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tessary::foundations {

// Sorts by `less(a, b)` ("a goes strictly before b"); items that are not less either way
// keep their order. Needs default-constructible, movable items and n extra slots.
template <typename T, typename Less>
void stable_merge_sort(std::vector<T>& items, Less&& less)
{
    const std::size_t n = items.size();
    if (n < 2)
        return;
    std::vector<T> buffer(n);
    std::vector<T>* from = &items;
    std::vector<T>* to = &buffer;
    for (std::size_t width = 1; width < n; width = width > n / 2 ? n : width * 2) {
        for (std::size_t lo = 0; lo < n; lo += std::min(2 * width, n - lo)) {
            const std::size_t mid = lo + std::min(width, n - lo);
            const std::size_t hi = mid + std::min(width, n - mid);
            std::size_t i = lo;  // head of the left run
            std::size_t j = mid; // head of the right run
            std::size_t k = lo;  // next slot of the output
            while (i < mid && j < hi) {
                // Only a strict "right before left" takes the right item: ties stay in order.
                if (less(std::as_const((*from)[j]), std::as_const((*from)[i])))
                    (*to)[k++] = std::move((*from)[j++]);
                else
                    (*to)[k++] = std::move((*from)[i++]);
            }
            while (i < mid)
                (*to)[k++] = std::move((*from)[i++]);
            while (j < hi)
                (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(*from);
}

} // namespace tessary::foundations
