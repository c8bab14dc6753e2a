// dict.cpp - the insertion-ordered map and its index.
//
// Notes: entries live in a vector in insertion order, each with its key's hash; `slots` is
// an open-addressing table (linear probing, power-of-two size, at most half full) of entry
// positions plus one, 0 meaning empty. Growing rehashes nothing: the cached hashes place
// the entries again. Removing an entry deletes its slot by backward shifting (so no
// tombstones build up) and renumbers only the slots of the entries after it.
//
// Tearing down a record takes the values of nested dictionaries and arrays that nobody
// else holds out onto a work list first, so a dictionary nested a hundred thousand levels
// deep is released in a loop instead of one stack frame per level.
#include "tessary/foundations/values/dict.hpp"

#include "values/nested_release.hpp"

#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/value.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <vector>

namespace tessary::foundations {

namespace {

std::uint64_t key_hash(std::string_view key) noexcept
{
    // The index is private to one process and never stored, so a cheaper hash than the
    // content hash would do; SipHash keeps crafted keys from degrading the table.
    platform::memo::SipHasher h;
    h.write(key);
    return h.finish128().low;
}

} // namespace

struct Dictionary::Record {
    struct Entry {
        Str key;
        Value value;
        std::uint64_t hash;
    };
    std::vector<Entry> entries;
    std::vector<std::uint32_t> slots;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Record() = default;
    Record(const Record&) = default;
    Record& operator=(const Record&) = delete;
    ~Record() { release_nested(); }

    [[nodiscard]] std::size_t find(std::string_view key, std::uint64_t hash) const noexcept
    {
        if (slots.empty())
            return npos;
        std::size_t mask = slots.size() - 1;
        for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
            std::uint32_t e = slots[s];
            if (e == 0)
                return npos;
            const Entry& entry = entries[e - 1];
            if (entry.hash == hash && entry.key.view() == key)
                return e - 1;
        }
    }

    // The slot that holds entry `index`.
    [[nodiscard]] std::size_t slot_of(std::size_t index) const noexcept
    {
        std::size_t mask = slots.size() - 1;
        std::size_t s = entries[index].hash & mask;
        while (slots[s] != index + 1)
            s = (s + 1) & mask;
        return s;
    }

    void place(std::size_t index)
    {
        std::size_t mask = slots.size() - 1;
        std::size_t s = entries[index].hash & mask;
        while (slots[s] != 0)
            s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(index + 1);
    }

    void rebuild(std::size_t capacity)
    {
        slots.assign(capacity, 0);
        for (std::size_t i = 0; i < entries.size(); ++i)
            place(i);
    }

    void grow_for(std::size_t count)
    {
        std::size_t capacity = slots.empty() ? 8 : slots.size();
        while (count * 2 > capacity)
            capacity *= 2;
        if (capacity != slots.size())
            rebuild(capacity);
    }

    [[nodiscard]] Value remove_at(std::size_t index)
    {
        std::size_t mask = slots.size() - 1;
        std::size_t hole = slot_of(index);
        slots[hole] = 0;
        // Backward shift: pull later members of the probe run into the hole when their
        // home slot lies at or before it.
        for (std::size_t j = (hole + 1) & mask; slots[j] != 0; j = (j + 1) & mask) {
            std::size_t home = entries[slots[j] - 1].hash & mask;
            if (((j - home) & mask) >= ((j - hole) & mask)) {
                slots[hole] = slots[j];
                slots[j] = 0;
                hole = j;
            }
        }
        for (std::size_t later = index + 1; later < entries.size(); ++later)
            slots[slot_of(later)] = static_cast<std::uint32_t>(later);
        Value removed = std::move(entries[index].value);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
        return removed;
    }

private:
    void release_nested() noexcept
    {
        std::vector<Value> pending;
        try {
            for (Entry& entry : entries)
                detail::take_nested(entry.value, pending);
        } catch (...) {
            // Out of memory for the work list: what is left is released the plain way.
        }
        detail::release_pending(pending);
    }
};

Dictionary::Dictionary() = default;
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

std::uint32_t Dictionary::use_count() const noexcept { return m_record.use_count(); }

bool Dictionary::shares_record_with(const Dictionary& other) const noexcept
{
    return m_record && m_record.get() == other.m_record.get();
}

std::size_t Dictionary::size() const noexcept { return m_record ? m_record->entries.size() : 0; }

const Value* Dictionary::get(std::string_view key) const noexcept
{
    if (!m_record)
        return nullptr;
    std::size_t i = m_record->find(key, key_hash(key));
    return i == Record::npos ? nullptr : &m_record->entries[i].value;
}

const Str& Dictionary::key_at(std::size_t i) const noexcept { return m_record->entries[i].key; }
const Value& Dictionary::value_at(std::size_t i) const noexcept { return m_record->entries[i].value; }

Dictionary::Record& Dictionary::make_mut()
{
    if (!m_record)
        m_record = utils::Rc<Record>::make();
    return m_record.make_mut();
}

void Dictionary::reserve(std::size_t entries)
{
    Record& r = make_mut();
    r.entries.reserve(entries);
    r.grow_for(entries);
}

void Dictionary::insert(Str key, Value value)
{
    Record& r = make_mut();
    std::uint64_t hash = key_hash(key.view());
    std::size_t i = r.find(key.view(), hash);
    if (i != Record::npos) {
        r.entries[i].value = std::move(value);
        return;
    }
    r.entries.push_back(Record::Entry{std::move(key), std::move(value), hash});
    if (r.entries.size() * 2 > r.slots.size())
        r.grow_for(r.entries.size());
    else
        r.place(r.entries.size() - 1);
}

std::optional<Value> Dictionary::remove(std::string_view key)
{
    Record& r = make_mut();
    std::size_t i = r.find(key, key_hash(key));
    if (i == Record::npos)
        return std::nullopt;
    return r.remove_at(i);
}

void Dictionary::take_nested_values(std::vector<Value>& out)
{
    if (!m_record || !m_record.is_unique())
        return;
    for (Record::Entry& entry : m_record.make_mut().entries)
        if (entry.value.is(ValueKind::Dictionary) || entry.value.is(ValueKind::Array))
            out.push_back(std::move(entry.value));
}

Value* Dictionary::get_mut(std::string_view key)
{
    Record& r = make_mut();
    std::size_t i = r.find(key, key_hash(key));
    return i == Record::npos ? nullptr : &r.entries[i].value;
}

std::string dict_missing_key(std::string_view key, bool no_default)
{
    std::string message = "dictionary does not contain key " + repr_str(key);
    if (no_default)
        message += " and no default value was specified";
    return message;
}

} // namespace tessary::foundations
