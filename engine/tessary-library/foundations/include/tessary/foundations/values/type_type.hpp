// type_type.hpp - the type "type": its constructor gives the type of any value.
#pragma once

namespace tessary::foundations {

struct FuncTable;

// `type(value)`: the type of the value; a dynamic value answers its own type.
extern const FuncTable type_constructor;

} // namespace tessary::foundations
