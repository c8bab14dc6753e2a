// writer.hpp - a ZIP archive built in memory, entry by entry, in the order given.
//
// Each entry is stored or deflated as the caller says; the archive's directory lists
// the entries in the order they were added, and each entry's data follows its local
// header in that order too, so a first entry added stored (the "mimetype" of a
// publication package) is the first bytes of the file after its header. The first error
// is sticky: later calls do nothing and finish() reports it.
#pragma once

#include "platform/zip/archive.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::zip {

class Writer {
public:
    Writer() = default;

    // Adds an entry (Other counts as Deflated); a name that is empty, absolute, or climbs with ".." is refused, as
    // is a name given twice.
    void add(std::string_view name, std::string_view bytes, Compression compression = Compression::Deflated);

    // The archive's bytes, or the first error.
    [[nodiscard]] Result<std::string> finish() const;

private:
    struct Entry {
        std::string name;
        std::string bytes;
        Compression compression;
    };
    std::vector<Entry> m_entries;
    std::string m_error; // the first error, if any
};

} // namespace platform::zip
