// SPDX-License-Identifier: MIT
// JSON strings for arcpack's --json lines: --list's and the events'.
#pragma once

#include <string>

namespace arcpack {

/// `text` as a JSON string: quotes and backslashes escaped, control bytes
/// as \u00XX, other bytes as they are.
void AppendJsonString(std::string* line, const char* text);

}  // namespace arcpack
