#pragma once
// The layout schema at run time: verification of binary layouts and the JSON parser over the embedded
// schema text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/layout/layout_generated.h"

namespace engine::layout::detail {

/// Nesting of tables and vectors the binary verifier accepts (a node level takes two).
constexpr int kMaxDepth = 128;
/// Nested layout files deeper than this are refused.
constexpr int kMaxFileDepth = 16;
/// Layout files larger than this are refused before parsing.
constexpr size_t kMaxFileSize = 64u << 20;

/// The verified root table of binary layout bytes, or nullptr (with the reason in `error`).
const fb::LayoutFile* verifiedLayout(const uint8_t* data, size_t length, std::string& error);

/// The binary's tables are read in place, their words at the offsets the file gives: `data` itself when
/// it starts on a boundary, else an aligned copy kept in `storage` (a layout inside a larger buffer).
const uint8_t* alignedLayoutBytes(const uint8_t* data, size_t length, std::vector<uint8_t>& storage);

/// Parses JSON layout text into binary layout bytes.
bool parseJson(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error);

}  // namespace engine::layout::detail
