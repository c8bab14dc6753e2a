// internal_fault.hpp - the exception for broken invariants that user input cannot reach.
//
// Such a fault is caught at the compile entry and reported as an error that asks to be
// reported; it is never used for problems in a document.
#pragma once

#include <stdexcept>
#include <string>

namespace tessary::utils {

class InternalFault : public std::logic_error {
public:
    explicit InternalFault(const std::string& message) : std::logic_error(message) {}
};

} // namespace tessary::utils
