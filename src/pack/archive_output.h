// SPDX-License-Identifier: MIT
// Lays out a filled pack table and writes it as an archive, all or nothing.
#pragma once

#include "pack/pack_run.h"
#include "pack/pack_table.h"

namespace pack {

/// Bytes of the copy buffer: 128 KiB reads and writes measured best.
constexpr std::size_t PackBufferSize = 131072;

/// Sets each entry's `placed` offset: the index first, ending exactly where
/// entry 0's data begins, then the data in index order. False, after
/// telling `events` (nullptr: no one) of the entry that passes it, when
/// the archive would outgrow ArchiveLimit.
bool PlaceEntries(PackTable* table, common::RunEvents* events = nullptr);

/// Writes the table (placed by PlaceEntries) to `target`: header, index,
/// data. File entries are read from `root` joined with their native path,
/// the others from `original` (nullptr when there is none). The bytes go
/// to a new file beside `target`, which replaces `target` only once all is
/// written; on any failure it is removed, the cause told to
/// `options.events`, and false returned. A `target` of nullptr is standard
/// output, written directly. Each entry is told as it is written.
bool WriteArchive(const PackTable* table, const char* root,
                  const char* original, const char* target,
                  const PackOptions& options);

}  // namespace pack
