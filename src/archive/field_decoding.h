// SPDX-License-Identifier: MIT
// The archive's integer fields: fixed-width, unsigned, least significant
// byte first.
#pragma once

#include <cstdint>

#include "platform/streams.h"

namespace format {

/// The widest field, in bytes.
constexpr int FieldWidthLimit = 4;

/// Reads the next `width` bytes (1 to FieldWidthLimit) of `archive` as a
/// little-endian unsigned value. Bytes past the end of the file count as
/// zero; the stream is left just after the field, or at the end of the file.
std::uint32_t ReadIndexField(platform::Stream* archive, int width);

/// The value of `count` (0 to FieldWidthLimit) bytes, most significant
/// first. No bytes give 0.
std::uint32_t DecodeFieldValue(const unsigned char* bytes, int count);

}  // namespace format
