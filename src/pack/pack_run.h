// The packer's three jobs. Each reports its refusals and failures itself,
// naming the file and the reason, and leaves no target behind when it fails.
#pragma once

/// Packs the files below `root` into a new archive at `target`: stored
/// names relative to `root`, grouped by directory in byte order of the
/// converted names, header and lead bytes zero. True once it is in place.
bool PackDirectory(const char* root, const char* target, bool progress);

/// Repacks `original` into `target`, keeping its header, lead bytes and
/// entry order: each entry's bytes come from the file under `root` that it
/// unpacks to, where there is one, and from `original` otherwise. Files
/// that `original` does not hold are refused, or with `add` appended in
/// PackDirectory's order. `target` may be `original` itself.
bool RepackLike(const char* original, const char* root, const char* target,
                bool add, bool progress);

/// Lists the entries of `archive` on the console, one line each (number
/// counted from 1, offset, size, stored name), then their count.
bool ListArchive(const char* archive);
