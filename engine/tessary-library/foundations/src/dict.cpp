// dict.cpp - the insertion-ordered map and its index.
//
// Notes: entries live in a vector in insertion order; `slots` is an open-addressing table
// (linear probing, power-of-two size, at most half full) of entry positions plus one, 0
// meaning empty. Removal shifts the later entries down and rebuilds the index, which
// keeps lookups simple; removal is rare next to lookup.
#include "tessary/foundations/dict.hpp"

#include "tessary/foundations/repr.hpp"
#include "tessary/foundations/value.hpp"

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

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

Dictionary::Dictionary() = default;
Dictionary::Dictionary(const Dictionary&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(const Dictionary&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

std::uint32_t Dictionary::use_count() const noexcept { return m_record.use_count(); }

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
        r.rebuild(r.slots.empty() ? 8 : r.slots.size() * 2);
    else
        r.place(r.entries.size() - 1);
}

std::optional<Value> Dictionary::remove(std::string_view key)
{
    if (!contains(key))
        return std::nullopt;
    Record& r = make_mut();
    std::size_t i = r.find(key, key_hash(key));
    Value removed = std::move(r.entries[i].value);
    r.entries.erase(r.entries.begin() + static_cast<std::ptrdiff_t>(i));
    r.rebuild(r.slots.size());
    return removed;
}

std::string dict_missing_key(std::string_view key, bool no_default)
{
    std::string message = "dictionary does not contain key " + repr_str(key);
    if (no_default)
        message += " and no default value was specified";
    return message;
}

} // namespace tessary::foundations
