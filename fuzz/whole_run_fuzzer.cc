// SPDX-License-Identifier: MIT
// A whole run: the input holds the console's bytes (the three answers, as a
// user or a script would send them) and the archive. The run must end by
// itself, give every block back, leave the archive as it was and make
// nothing outside the save directory.
//
// Input: 2 bytes, the console's length, least significant first; that many
// console bytes; the archive's bytes.
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "arcunpack/dialogue.h"
#include "common/alert.h"
#include "common/line_reader.h"
#include "common/texts.h"
#include "platform/posix/cp932.h"
#include "platform/posix/native_path.h"
#include "platform/streams.h"
#include "sandbox.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* ArchiveName = "a.arc";
constexpr std::size_t LengthBytes = 2;
// Entries of up to 4 GiB would be written out whole; a file-size limit turns
// the long ones into write failures after two whole copy chunks.
constexpr rlim_t FileSizeLimit = 512 * 1024;

struct Answer {
  std::string text;   // as the tool takes the line field: up to a zero byte
  bool given = false;  // false when the input had ended before the line
};

// The console line rule over the console bytes, after the back end's
// carriage return rule.
std::vector<Answer> Answers(const std::string& console, std::size_t count) {
  std::string lines;
  for (std::size_t i = 0; i < console.size(); ++i) {
    if (console[i] == '\r' && i + 1 < console.size() && console[i + 1] == '\n') {
      continue;
    }
    lines.push_back(console[i]);
  }
  std::vector<Answer> answers;
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Answer answer;
    answer.given = at < lines.size();
    const std::size_t end = std::min(lines.find('\n', at), lines.size());
    answer.text =
        lines.substr(at, std::min(end - at, common::LineFieldSize - 1));
    answer.text = answer.text.substr(0, answer.text.find('\0'));
    at = end < lines.size() ? end + 1 : end;
    answers.push_back(answer);
  }
  return answers;
}

// Paths that could reach beyond the private directory only because the
// user typed them so: rooted ones, "..", and a last character cut in half,
// which would take the separator after it as its second byte.
// An empty save path is rooted too: its paths begin with the separator.
bool TypedToLeave(const Answer& answer, bool emptyIsRooted) {
  const std::string& text = answer.text;
  if (!answer.given) return false;
  if (text.empty()) return emptyIsRooted;
  if (text[0] == '\\' || text[0] == '/') return true;
  if (text.find("..") != std::string::npos) return true;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t width = platform::posix::Cp932CharacterWidth(&text[i]);
    if (width == 1 && platform::posix::IsCp932LeadByte(
                          static_cast<unsigned char>(text[i]))) {
      return true;
    }
    i += width;
  }
  return false;
}

// The native path's components, with empty and "." ones left out.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string part = path.substr(at, end - at);
    if (!part.empty() && part != ".") parts.push_back(part);
    at = end + 1;
  }
  return parts;
}

bool StartsWith(const std::vector<std::string>& whole,
                const std::vector<std::string>& head) {
  if (head.size() > whole.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (whole[i] != head[i]) return false;
  }
  return true;
}

void Check(bool holds) {
  if (holds) return;
  sandbox::Leave();
  std::abort();
}

// A directory's own line ends in the marker and the system's reason. A
// stored name may hold the marker too, but an entry's reason is never just a
// system message: it is one of the tool's texts, or one and a detail.
bool IsDirectoryLine(const std::string& line) {
  static const std::set<std::string> reasons = [] {
    std::set<std::string> texts;
    for (int error = 0; error < 256; ++error) {
      texts.insert(std::string(platform::ErrorText(error)) + "\n");
    }
    return texts;
  }();
  const std::string marker = ": cannot make the directory: ";
  const std::size_t at = line.rfind(marker);
  return at != std::string::npos &&
         reasons.count(line.substr(at + marker.size())) != 0;
}

// An entry that replaced another spelling's file has a line of its own,
// which counts no slot: it was extracted.
bool IsSameFileLine(const std::string& line) {
  const std::string format = common::SameFileFormat;
  const std::size_t hole = format.find("%s");
  const std::string head = ": " + format.substr(0, hole);
  const std::string tail = format.substr(hole + 2) + "\n";
  return line.size() >= tail.size() &&
         line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
         line.find(head) != std::string::npos;
}

bool IsStopAlert(const fake::Alert& alert) {
  const std::string& text = alert.text;
  return alert.caption == common::ArchiveErrorCaption &&
         (text == common::FileNotFoundText ||
          text == common::BrokenArchiveText ||
          text == common::TooManyEntriesText ||
          text == common::PathTooLongText || text == common::BadSavePathText ||
          text == common::NotRegularArchiveText);
}

void LimitFileSize() {
  static const bool limited = [] {
    const rlimit limit = {FileSizeLimit, FileSizeLimit};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }();
  Check(limited);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < LengthBytes) return 0;
  const std::size_t wanted = data[0] | std::size_t{data[1]} << 8;
  const std::size_t consoleSize = std::min(wanted, size - LengthBytes);
  const std::string console(reinterpret_cast<const char*>(data + LengthBytes),
                            consoleSize);
  const std::uint8_t* archive = data + LengthBytes + consoleSize;
  const std::size_t archiveSize = size - LengthBytes - consoleSize;

  const std::vector<Answer> answers = Answers(console, 2);
  if (TypedToLeave(answers[0], false) || TypedToLeave(answers[1], true)) {
    return 0;
  }

  LimitFileSize();
  sandbox::Enter();
  sandbox::Clear();
  Check(sandbox::WriteFile(ArchiveName, archive, archiveSize));
  sandbox::ResetPlatform(console);

  const int status = arcunpack::RunDialogue();

  Check(status == 0 || status == 1);
  Check(fake::LocalBlocksHeld() == 0);
  Check(fake::GlobalBlocksHeld() == 0);
  bool found = false;
  const std::string after = ReadWholeFile(ArchiveName, &found);
  Check(found && after.size() == archiveSize &&
        (archiveSize == 0 ||
         std::memcmp(after.data(), archive, archiveSize) == 0));
  Check(sandbox::NothingOutside());

  const std::string prompts =
      std::string(common::LoadFilePrompt) + common::SavePathPrompt;
  const std::string& output = fake::ConsoleOutput();
  Check(output.compare(0, prompts.size(), prompts) == 0);
  const std::vector<fake::Alert>& alerts = fake::Alerts();
  const std::vector<std::string> made = sandbox::List();
  if (status == 0) {
    // Stopped before the count line: at most its one alert, nothing made.
    Check(alerts.size() <= 1);
    Check(alerts.empty() || IsStopAlert(alerts[0]));
    Check(made == std::vector<std::string>{ArchiveName});
    sandbox::Leave();
    return 0;
  }
  // One line on standard error per slot not extracted, their count in the
  // last alert, and "Write Failed!" at most once before it; a directory
  // that could not be made has a line of its own, which counts no slot, as
  // has an entry that replaced another spelling's file.
  // A stored name may hold a line feed, so the lines are counted by call.
  const std::string errorEvent = "err:";
  std::size_t lines = 0;
  for (const std::string& event : fake::Events()) {
    if (event.compare(0, errorEvent.size(), errorEvent) != 0) continue;
    const std::string line = event.substr(errorEvent.size());
    Check(line.compare(0, 11, "arcunpack: ") == 0 && line.back() == '\n');
    if (!IsDirectoryLine(line) && !IsSameFileLine(line)) ++lines;
  }
  std::size_t writeFailures = 0;
  for (std::size_t i = 0; i < alerts.size(); ++i) {
    Check(alerts[i].caption == common::ErrorCaption);
    if (alerts[i].text == common::WriteFailedText) {
      ++writeFailures;
      continue;
    }
    Check(i + 1 == alerts.size() &&
          alerts[i].text == "Entries Not Extracted: " + std::to_string(lines));
  }
  Check(writeFailures <= 1);
  Check(lines == 0 ? alerts.empty()
                   : alerts.back().text != common::WriteFailedText);
  // Everything made lies in the save directory or on the way to it.
  char native[platform::posix::NativePathCapacity];
  const bool mapped = platform::posix::MapToNativePath(
      answers[1].text.c_str(), native, sizeof native);
  const std::vector<std::string> save = Components(mapped ? native : "");
  for (const std::string& name : made) {
    if (name == ArchiveName) continue;
    const std::vector<std::string> item = Components(name);
    Check(mapped && (StartsWith(item, save) || StartsWith(save, item)));
  }
  sandbox::Leave();
  return 0;
}
