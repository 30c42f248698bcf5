// SPDX-License-Identifier: MIT
// arcpack --list and --test: what an archive holds, and whether every
// entry would unpack, without writing anything.
#pragma once

#include "common/name_filter.h"
#include "common/run_events.h"

namespace arcpack {

enum class ListForm {
  Lines,      ///< number, offset, size, name escaped for a terminal
  NullEnded,  ///< the names alone in the locale's encoding, each ended by 0
  Json,       ///< one JSON object per entry and line
};

/// Lists the entries of `archive` on standard output in `form`; with
/// `slashes`, each (in the Lines and NullEnded forms) by the path --extract
/// writes it to, '/' between levels (Json always gives that as "path");
/// with `verbose`, their count follows on standard error. An entry whose bytes
/// run past the end of the file is listed and told on standard error, and
/// makes the result false.
/// Only the entries `filter` takes are listed; a NAME that takes none is
/// told, and makes the result false.
bool ListArchive(const char* archive, ListForm form, bool slashes, bool verbose,
                 common::NameFilter* filter);

/// Checks `archive` without writing anything: the index, each entry's byte
/// range (past the end, reversed, inside the index) and its stored name
/// by the rules of the writers and the unpackers. One line on standard
/// error per problem; true when there is none.
/// Only the entries `filter` takes are checked. With `events`, each
/// problem is an entry failed there instead, and the run's end tells the
/// entries checked.
bool TestArchive(const char* archive, bool verbose, common::NameFilter* filter,
                 common::RunEvents* events = nullptr);

}  // namespace arcpack
