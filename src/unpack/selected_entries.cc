// SPDX-License-Identifier: MIT
#include "unpack/selected_entries.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/fault_text.h"
#include "common/texts.h"
#include "platform/name_key.h"
#include "platform/path_hash.h"
#include "platform/standard_streams.h"
#include "platform/wakeup.h"
#include "platform/workers.h"
#include "unpack/entry_writer.h"
#include "unpack/written_names.h"

namespace unpack {

namespace {

// Each writer's buffer. With eight writers, 64 KiB reads were as fast as
// 128 KiB ones on tmpfs and ext4 (32 KiB ones slower on ext4), and each
// writer's touched pages count in the peak memory.
constexpr std::size_t CopyBufferBytes = 64 * 1024;
// Small entries (SmallEntryBytes at most) that lie one after another go to
// one writer together, up to this many bytes, so that one read of the
// archive's stretch serves them all.
constexpr std::uint64_t UnitBytes = 128 * 1024;

// Files a writer may hold open at once (its root, the directory of its
// last file, the file, one more while it opens the next directory, and on
// a disk its pipe's two ends), and what the reporter needs besides: its
// own, and room for a message.
constexpr int WriterDescriptors = 6;
constexpr int ReporterDescriptors = 6;

// Who writes an entry's file, once the plan is made.
constexpr int Decided = -1;  // nobody: the plan knows its outcome already
constexpr int Reporter = -2;  // the thread that reports, at its turn
// How long the reporter waits for an entry before it shows the bytes done.
constexpr int ProgressWait = 20;

// A directory's failure, kept until the turn of the entry below it.
struct Note {
  std::string what;
  std::string text;
  int error;
};

// The directory's own failure, told once before the entries below it.
const common::FaultText DirectoryFailure{common::CannotMakeDirectoryText,
                                         common::FaultDetail::SystemError,
                                         "cannot-make-directory"};
constexpr const char* SameFileKind = "same-file";

struct Outcome {
  std::atomic<bool> done{false};
  bool made = false;  // its file was made, whole or not
  bool written = false;
  bool skipped = false;  // an old file left alone, as asked, silently
  // A writer beside the others met the limit of open files: the reporter
  // writes it again at its turn, as one stream would.
  bool retry = false;
  // What is told of it besides its line, made only for an entry that has
  // some: a list and a string in every outcome were most of the plan, and
  // its fault beside them made each outcome half as large again.
  struct Told {
    std::vector<Note> before;  // a directory's line before the entry's own
    std::string why;
    EntryFault fault = EntryFault::None;  // why it was not written
    int error = 0;                        // the system's, at the failing call
  };
  std::unique_ptr<Told> told;

  Told& Tell() {
    if (told == nullptr) told.reset(new Told);
    return *told;
  }
  const char* Why() const { return told == nullptr ? "" : told->why.c_str(); }
  EntryFault Fault() const {
    return told == nullptr ? EntryFault::None : told->fault;
  }
  int Error() const { return told == nullptr ? 0 : told->error; }
};

// The selected entries in archive order, who writes each, and what became
// of it.
struct Plan {
  explicit Plan(std::size_t count) : outcomes(count), unitOf(count, Decided) {}
  std::vector<std::size_t> entry;  // per position: index into the entries
  std::vector<Outcome> outcomes;
  std::vector<int> unitOf;
  std::vector<std::size_t> unitStart;  // positions; a unit ends where the next starts
  std::unique_ptr<std::atomic<bool>[]> taken;
  std::atomic<std::size_t> nextUnit{0};
  std::atomic<std::uint64_t> bytesDone{0};
  // Signalled as each entry is done, for the reporter waiting on one.
  platform::Wakeup* wakeup = nullptr;
};

// What one thread writes with.
struct Writer {
  bool beside = false;  // on a thread of its own, beside the reporter
  platform::SaveRoot* root = nullptr;
  std::unique_ptr<unsigned char[]> buffer;
  Stretch stretch;
  int streams = 1;  // writers filling files at once, this one among them
};

struct Shared {
  const WriteJob* job;
  Plan* plan;
  int writers;  // beside the reporter
};

std::string Reason(const common::FaultText& fault, const char* detail) {
  std::vector<char> words(std::strlen(fault.text) +
                          (detail != nullptr ? std::strlen(detail) : 0) + 3);
  return FormatFault(fault, detail, words.data(), words.size());
}

// The entry was not written, for `fault`, with the system's `error` and
// the `detail` its text takes.
void Fail(Outcome* outcome, EntryFault fault, int error, const char* detail) {
  Outcome::Told& told = outcome->Tell();
  told.fault = fault;
  told.error = error;
  told.why = Reason(EntryFaultText(fault), detail);
}

void CountBytes(void* plan, std::uint64_t bytes) {
  static_cast<Plan*>(plan)->bytesDone.fetch_add(bytes, std::memory_order_relaxed);
}

void WriteOne(const WriteJob& job, Plan* plan, Writer* writer,
              std::size_t position) {
  const UnpackedEntry& entry = (*job.entries)[plan->entry[position]];
  Outcome& outcome = plan->outcomes[position];
  platform::SaveReport failure;
  // The archive itself is never made anew, or every entry after this one
  // would be lost with it.
  platform::OutputFile* file = platform::CreateFileBelow(
      writer->root, entry.native, job.archive,
      job.oldFiles == OldFiles::Replace ? platform::Existing::Replace
                                        : platform::Existing::Keep,
      &failure);
  if (file == nullptr && failure.fault == platform::SaveFault::Exists &&
      job.oldFiles == OldFiles::Skip) {
    outcome.skipped = true;
    return;
  }
  if (file == nullptr && writer->beside &&
      (failure.error == EMFILE || failure.error == ENFILE)) {
    outcome.retry = true;
    return;
  }
  if (file == nullptr) {
    Fail(&outcome, FaultOfSave(failure.fault), failure.error,
         platform::ErrorText(failure.error));
    return;
  }
  outcome.made = true;
  ByteCounter counter{CountBytes, plan};
  const EntryReport report = FillEntryFile(
      file, EntrySource{job.archive, entry.offset, entry.size},
      CopyRoom{writer->buffer.get(), CopyBufferBytes, &writer->stretch,
               writer->streams},
      CutFile::Remove, &counter);
  outcome.written = report.fault == EntryFault::None;
  if (!outcome.written) {
    Fail(&outcome, report.fault, report.error,
         platform::ErrorText(report.error));
  }
}

// The reason told for an entry whose file an earlier entry, whose native
// path below `dir` is `earlier`, wrote first.
std::string SameFileText(const char* dir, const char* earlier) {
  const std::string shown = ShownNative(NativePathBelow(dir, earlier));
  std::vector<char> text(std::strlen(common::SameFileFormat) + shown.size() +
                         1);
  std::snprintf(text.data(), text.size(), common::SameFileFormat,
                shown.c_str());
  return text.data();
}

std::size_t UnitEnd(const Plan& plan, std::size_t unit) {
  return unit + 1 < plan.unitStart.size() ? plan.unitStart[unit + 1]
                                          : plan.outcomes.size();
}

void WriteUnit(const WriteJob& job, Plan* plan, Writer* writer,
               std::size_t unit) {
  // A unit of small entries is read in one stretch, and no further.
  std::uint64_t needed = 0;
  for (std::size_t p = plan->unitStart[unit]; p < UnitEnd(*plan, unit); ++p) {
    if (plan->unitOf[p] != static_cast<int>(unit)) continue;
    const UnpackedEntry& entry = (*job.entries)[plan->entry[p]];
    if (entry.offset + entry.size > needed) needed = entry.offset + entry.size;
  }
  writer->stretch.needed = needed;
  for (std::size_t p = plan->unitStart[unit]; p < UnitEnd(*plan, unit); ++p) {
    if (plan->unitOf[p] != static_cast<int>(unit)) continue;
    WriteOne(job, plan, writer, p);
    plan->outcomes[p].done.store(true, std::memory_order_release);
    platform::SignalWakeup(plan->wakeup);
  }
}

bool PrepareWriter(Writer* writer, platform::SaveRoot* root) {
  writer->root = root;
  writer->buffer.reset(new (std::nothrow) unsigned char[CopyBufferBytes]);
  return writer->root != nullptr && writer->buffer != nullptr;
}

// A writer on a thread of its own takes units until none is left. One that
// cannot start leaves its share to the others and the reporter.
void WorkOnUnits(const Shared& shared) {
  int error = 0;
  Writer writer;
  writer.beside = true;
  writer.streams = shared.writers + 1;
  platform::SaveRoot* root = platform::ShareSaveRoot(shared.job->root, &error);
  if (PrepareWriter(&writer, root)) {
    for (;;) {
      const std::size_t unit = shared.plan->nextUnit.fetch_add(1);
      if (unit >= shared.plan->unitStart.size()) break;
      if (shared.plan->taken[unit].exchange(true)) continue;
      WriteUnit(*shared.job, shared.plan, &writer, unit);
    }
  }
  platform::CloseSaveRoot(root);
}

// Why an entry's directory was not made, with that directory's own
// failure kept for before the first entry below it.
void FailNotMade(const char* dir, platform::SaveRoot* root,
                 const UnpackedEntry& entry,
                 const platform::SaveReport& failure, Outcome* outcome) {
  const int error = failure.error;
  const EntryFault entryFault = FaultOfSave(failure.fault);
  if (entryFault != EntryFault::DirectoryNotMade) {
    Fail(outcome, entryFault, error, platform::ErrorText(error));
    return;
  }
  bool first = false;
  int levelError = 0;
  const char* level =
      platform::UnmadeDirectoryAbove(root, entry.native, &levelError, &first);
  if (level == nullptr) {
    Fail(outcome, EntryFault::NotCreated, error, platform::ErrorText(error));
    return;
  }
  const std::string onDisk = NativePathBelow(dir, level);
  if (first) {
    outcome->Tell().before.push_back(
        Note{onDisk, Reason(DirectoryFailure, platform::ErrorText(levelError)),
             levelError});
  }
  Fail(outcome, entryFault, error, ShownNative(onDisk).c_str());
}

// The native keys of the names given to writers so far. A slot keeps only
// the key's hash and the plan position it came from; a key is made again
// when a hash meets it, which is seldom. A set of the keys themselves held
// a string and a node per entry, most of the plan's peak memory.
class TakenKeys {
 public:
  TakenKeys(const WriteJob& job, const Plan& plan) : job_(job), plan_(plan) {
    std::size_t capacity = 16;
    while (3 * capacity < 4 * plan.entry.size()) capacity *= 2;
    slots_.assign(capacity, Slot{});
  }

  // The native key of the entry at `position` in `key`; false when it
  // cannot be had.
  bool KeyOf(std::size_t position, std::vector<char>* key) const {
    const char* native = (*job_.entries)[plan_.entry[position]].native;
    key->resize(
        std::max(key->size(), platform::NameKeyRoom(std::strlen(native))));
    return platform::NameKey(native, platform::NameForm::Native, key->data(),
                             key->size());
  }

  // False when an earlier position took the same key.
  bool Take(const char* key, std::size_t position) {
    const std::uint32_t hash = platform::PathHash(key, std::strlen(key));
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (; slots_[at].taken != 0; at = (at + 1) & mask) {
      if (slots_[at].hash != hash) continue;
      if (KeyOf(slots_[at].taken - 1, &other_) &&
          std::strcmp(other_.data(), key) == 0) {
        return false;
      }
    }
    slots_[at] = Slot{hash, static_cast<std::uint32_t>(position + 1)};
    return true;
  }

 private:
  // Eight bytes, not twelve: a table has a slot and a third for every
  // entry.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t taken = 0;  // the position plus one; 0: a free slot
  };
  const WriteJob& job_;
  const Plan& plan_;
  std::vector<Slot> slots_;
  std::vector<char> other_;
};

// Every directory first, in archive order: then no file's place depends on
// which writer comes first. Entries whose outcome is known now are decided;
// one whose name an earlier entry takes goes to the reporter, which comes
// to it after that entry; the rest go to units for the writers.
void MakePlan(const WriteJob& job, Plan* plan) {
  TakenKeys names(job, *plan);
  // At most a unit an entry: room for that at once, not every smaller
  // table left behind in the heap as it doubled.
  plan->unitStart.reserve(plan->entry.size());
  std::vector<char> key;
  std::uint64_t unitBytes = 0;
  bool unitOpen = false;
  for (std::size_t p = 0; p < plan->entry.size(); ++p) {
    const UnpackedEntry& entry = (*job.entries)[plan->entry[p]];
    Outcome& outcome = plan->outcomes[p];
    if (entry.fault != EntryFault::None) {
      Fail(&outcome, entry.fault, 0, nullptr);
      unitOpen = false;
      continue;
    }
    int error = 0;
    const platform::SaveFault fault =
        platform::MakeParentsBelow(job.root, entry.native, &error);
    if (fault != platform::SaveFault::None) {
      FailNotMade(job.dir, job.root, entry, {fault, error}, &outcome);
      unitOpen = false;
      continue;
    }
    // A name that may be one file with an earlier one is written after
    // it, in archive order, and so is one whose key cannot be had.
    if (job.jobs <= 1 || !names.KeyOf(p, &key) || !names.Take(key.data(), p)) {
      plan->unitOf[p] = Reporter;
      unitOpen = false;
      continue;
    }
    const bool small = entry.size <= SmallEntryBytes;
    if (!unitOpen || !small || unitBytes + entry.size > UnitBytes) {
      plan->unitStart.push_back(p);
      unitBytes = 0;
    }
    plan->unitOf[p] = static_cast<int>(plan->unitStart.size() - 1);
    unitBytes += entry.size;
    unitOpen = small;
  }
  plan->taken.reset(new std::atomic<bool>[plan->unitStart.size()]);
  for (std::size_t u = 0; u < plan->unitStart.size(); ++u) plan->taken[u] = false;
}

// The entry as its events name it: by its path on disk below the job's
// directory, made in `room`, or by its stored name where it has none.
common::EntryEvent EventOf(const UnpackedEntry& entry, const std::string& below,
                           std::string* room, int index, int count) {
  const char* path = nullptr;
  if (*entry.native != 0 && entry.fault != EntryFault::LeadsOutside) {
    room->assign(below);
    *room += entry.native;
    path = room->c_str();
  }
  return common::EntryEvent{entry.stored.c_str(), path, entry.size, index,
                            count};
}

// Tells every entry in archive order, as it is done; writes the entries
// that are its own at their turn, and any unit no writer has taken yet.
bool Report(const WriteJob& job, Plan* plan, Writer* writer) {
  common::RunEvents* events = job.events;
  std::uint64_t totalBytes = 0;
  for (std::size_t p = 0; p < plan->entry.size(); ++p) {
    const UnpackedEntry& entry = (*job.entries)[plan->entry[p]];
    if (entry.fault == EntryFault::None) totalBytes += entry.size;
  }
  const int count = static_cast<int>(plan->entry.size());
  events->RunStarted(totalBytes, count);
  std::uint64_t shownBytes = 0;
  const auto showBytes = [&] {
    const std::uint64_t now = plan->bytesDone.load(std::memory_order_relaxed);
    events->BytesMoved(now - shownBytes);
    shownBytes = now;
  };
  // The directory with its separator, which every entry's path begins with.
  const std::string below = NativePathBelow(job.dir, "");
  std::string path;
  common::RunTotals totals;
  totals.counted = true;
  WrittenNames written(platform::NameForm::Native, plan->entry.size());
  bool all = true;
  for (std::size_t p = 0; p < plan->entry.size(); ++p) {
    const UnpackedEntry& entry = (*job.entries)[plan->entry[p]];
    Outcome& outcome = plan->outcomes[p];
    const int unit = plan->unitOf[p];
    if (unit == Reporter) {
      writer->stretch.needed = 0;
      WriteOne(job, plan, writer, p);
    } else if (unit >= 0) {
      while (!outcome.done.load(std::memory_order_acquire)) {
        if (!plan->taken[static_cast<std::size_t>(unit)].exchange(true)) {
          WriteUnit(job, plan, writer, static_cast<std::size_t>(unit));
          break;
        }
        showBytes();
        platform::WaitForWakeup(plan->wakeup, ProgressWait);
      }
      if (outcome.retry) {
        outcome.retry = false;
        writer->stretch.needed = 0;
        WriteOne(job, plan, writer, p);
      }
    }
    showBytes();
    const common::EntryEvent event =
        EventOf(entry, below, &path, static_cast<int>(p), count);
    events->EntryReached(event);
    if (outcome.skipped) {
      events->EntryKept(event, false);
      continue;
    }
    if (outcome.told != nullptr) {
      for (const Note& note : outcome.told->before) {
        events->Failure(note.what.c_str(),
                        common::FaultEvent{DirectoryFailure.kind,
                                           note.text.c_str(), note.error});
      }
    }
    const char* earlier = outcome.made ? written.NoteLandsOnEarlier(
                                             entry.native, entry.stored.c_str())
                                       : nullptr;
    if (earlier != nullptr) {
      const std::string text = SameFileText(job.dir, earlier);
      events->EntryNoted(event,
                         common::FaultEvent{SameFileKind, text.c_str(), 0});
    }
    if (!outcome.written) {
      all = false;
      if (outcome.Fault() == EntryFault::Exists &&
          job.oldFiles == OldFiles::Keep) {
        events->EntryKept(event, true);
      } else {
        events->EntryFailed(
            event, common::FaultEvent{EntryFaultText(outcome.Fault()).kind,
                                      outcome.Why(), outcome.Error()});
      }
      continue;
    }
    events->EntryWritten(event);
    ++totals.entries;
    totals.bytes += entry.size;
  }
  if (job.totals != nullptr) {
    job.totals->entries += totals.entries;
    job.totals->bytes += totals.bytes;
  }
  events->RunDone(totals);
  return all;
}

}  // namespace

bool WriteSelectedEntries(const WriteJob& job) {
  std::size_t count = 0;
  for (const bool take : *job.selected) count += take ? 1 : 0;
  Plan plan(count);
  plan.entry.reserve(count);
  for (std::size_t i = 0; i < job.selected->size(); ++i) {
    if ((*job.selected)[i]) plan.entry.push_back(i);
  }
  MakePlan(job, &plan);
  Writer reporter;
  if (!PrepareWriter(&reporter, job.root)) {
    job.events->Failure(
        nullptr, common::FaultEvent{EntryFaultText(EntryFault::NoBuffer).kind,
                                    common::NoMemoryForBufferText, 0});
    return false;
  }
  // Each writer beside the reporter holds a few files open at once: where
  // the system allows fewer, fewer writers go, down to the reporter alone.
  const int writers =
      std::min(job.jobs, (platform::DescriptorsToSpare() - ReporterDescriptors) /
                             WriterDescriptors);
  if (writers < 1 || plan.unitStart.empty()) {
    return Report(job, &plan, &reporter);
  }
  Shared shared{&job, &plan, writers};
  plan.wakeup = platform::CreateWakeup();
  reporter.streams = writers + 1;
  bool all = true;
  struct Both {
    Shared* shared;
    Writer* reporter;
    bool* all;
  } both{&shared, &reporter, &all};
  // The writers' threads, and the report on the calling thread's share.
  platform::RunWorkers(
      writers + 1,
      [](void* context, int worker) {
        auto* own = static_cast<Both*>(context);
        if (worker < own->shared->writers) {
          WorkOnUnits(*own->shared);
        } else {
          *own->all = Report(*own->shared->job, own->shared->plan, own->reporter);
        }
      },
      &both);
  platform::DestroyWakeup(plan.wakeup);
  return all;
}

}  // namespace unpack
