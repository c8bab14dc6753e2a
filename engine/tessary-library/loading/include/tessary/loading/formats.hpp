// formats.hpp - the readers and writers of the structured data formats.
//
// Each reader turns bytes into a value or a DataError placed in the data; each writer
// turns a value into text or bytes, or gives the cause of its failure. The limits keep
// hostile input from exhausting the stack, the memory or the time of a compilation.
#pragma once

#include "tessary/loading/data_error.hpp"
#include "tessary/loading/value_mapping.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace tessary::loading {

using Data = std::span<const std::uint8_t>;

// Arrays and objects nested this deep fail; one less decodes.
inline constexpr std::size_t json_depth_limit = 128;
// Arrays, maps and tags nested deeper than this fail.
inline constexpr std::size_t cbor_depth_limit = 256;
inline constexpr std::size_t cbor_scratch_size = 4096;
// Sequences and mappings nested deeper than this fail.
inline constexpr std::size_t yaml_depth_limit = 256;
// Nodes that aliases may copy in, counted with their whole subtrees.
inline constexpr std::size_t yaml_alias_budget = 1'000'000;
// Elements, texts, comments and instructions of one XML document.
inline constexpr std::size_t xml_node_limit = 1'000'000;

[[nodiscard]] std::expected<Value, DataError> json_decode(Data data);
[[nodiscard]] std::expected<std::string, std::string> json_encode(const Value& value, bool pretty);

[[nodiscard]] std::expected<Value, DataError> yaml_decode(Data data);
[[nodiscard]] std::expected<std::string, std::string> yaml_encode(const Value& value);

// The text must already be valid UTF-8 (data_as_text).
[[nodiscard]] std::expected<Value, DataError> toml_decode(std::string_view text);
[[nodiscard]] std::expected<std::string, std::string> toml_encode(const Dictionary& dict, bool pretty);

[[nodiscard]] std::expected<Value, DataError> xml_decode(std::string_view text,
                                                      std::size_t node_limit = xml_node_limit);

struct CsvOptions {
    char delimiter = ',';
    bool header = false;  // rows become dictionaries keyed by the first record
};
[[nodiscard]] std::expected<Value, DataError> csv_decode(Data data, CsvOptions options);

// CBOR errors have no position: the error is the cause alone.
[[nodiscard]] std::expected<Value, std::string> cbor_decode(Data data);
[[nodiscard]] std::vector<std::uint8_t> cbor_encode(const Value& value);

} // namespace tessary::loading
