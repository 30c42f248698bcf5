// The back end the fuzz targets link in place of the POSIX system and
// console files: real streams and real directories, but blocks that are
// counted, alerts that are recorded instead of shown (nothing can wait on a
// terminal), and a console fed from the fuzz input. Everything is reset
// between inputs, so nothing one input did can leak into the next.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fuzz_platform {

struct Alert {
  std::string text;
  std::string caption;
};

/// Forgets every record and makes `input` the console's whole input.
void Reset(const char* input, std::size_t size);

/// Blocks obtained and not yet given back.
int LocalBlocksHeld();
int GlobalBlocksHeld();

const std::vector<Alert>& Alerts();
/// Every console text written since the last Reset.
const std::string& ConsoleOutput();
/// Every text written to standard error since the last Reset, one per
/// call.
const std::vector<std::string>& ErrorTexts();
/// Every MakeOutputDirectory request since the last Reset, as native paths.
const std::vector<std::string>& DirectoryRequests();

}  // namespace fuzz_platform
