// data_functions.hpp - the library's loading functions: read, json, yaml, toml, xml, csv, cbor.
//
// Each structured-data function takes a path or bytes and carries a scope of its own
// with an older `decode` (deprecated, data as a string or bytes) and, where the format
// can be written, an `encode`.
#pragma once

#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::loading {

extern const foundations::FuncTable read_function;
extern const foundations::FuncTable json_function;
extern const foundations::FuncTable yaml_function;
extern const foundations::FuncTable toml_function;
extern const foundations::FuncTable xml_function;
extern const foundations::FuncTable csv_function;
extern const foundations::FuncTable cbor_function;
// The global `repr`: a value's code representation.
extern const foundations::FuncTable repr_function;

// Binds the loading functions into the global scope under the data-loading category,
// leaving the scope without a current category.
void define_loading(foundations::Scope& global);

} // namespace tessary::loading
