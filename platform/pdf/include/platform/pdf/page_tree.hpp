#pragma once
// The pages of a PDF file read by the PDF reader, and the entries a page inherits from the
// page tree above it. Pages are read as plain objects: the reader's page helper classes
// are not used, since a program that names their virtual tables and type descriptions must
// load the reader at start-up.

#include "platform/pdf/reader_headers.hpp"

#include <set>
#include <string>

namespace platform::pdf {

// The page's own entry `key`, else the nearest one of its ancestors (a page inherits its
// media box, crop box, resources and rotation); null when none has it. A loop in the tree
// ends the walk.
inline QPDFObjectHandle inherited_page_entry(QPDFObjectHandle node, const std::string& key)
{
    std::set<QPDFObjGen> seen;
    while (node.isDictionary()) {
        if (QPDFObjectHandle value = node.getKey(key); !value.isNull())
            return value;
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
        node = node.getKey("/Parent");
        if (!node.isIndirect())
            break;
    }
    return QPDFObjectHandle::newNull();
}

} // namespace platform::pdf
