// SPDX-License-Identifier: MIT
// The private directory a fuzz target works in. It lies deep below a fresh
// temporary directory, so that a path climbing out of it with ".." lands in
// one of the levels above, where the check finds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sandbox {

/// Makes the private directory on the first call, makes it the working
/// directory, and removes everything below the temporary directory when the
/// process exits normally.
void Enter();
/// Goes back to the working directory that Enter found, so the fuzzer's own
/// relative paths (corpus, crash files) keep their meaning.
void Leave();

/// Removes everything inside the private directory.
void Clear();

/// Every file and directory inside the private directory, relative to it
/// and sorted; directories end in '/'.
std::vector<std::string> List();

/// True when no level above the private directory holds anything but the
/// way down, and the file system's root holds what it held at Enter.
bool NothingOutside();

/// Writes a file inside the private directory; false when it cannot.
bool WriteFile(const char* name, const std::uint8_t* bytes, std::size_t size);

/// Readies the fake back end for one input: everything it recorded
/// forgotten, `console` the console's whole input, directories made for
/// real, and a request for a rooted one stopping the process.
void ResetPlatform(const std::string& console);

}  // namespace sandbox
