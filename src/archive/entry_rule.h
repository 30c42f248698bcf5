// The one rule for whether an entry of an index may be written out: both
// tools' readers of the index ask it.
#pragma once

#include "archive/index_walk.h"

/// True when the entry's stored name (kept whole in `entry.name`) would put
/// its file outside `savePath` on this system, or nowhere a plain file
/// goes: a ".." component by the byte-wise rule, and where paths resolve by
/// the Windows rules, a device name or a colon in any level, or a rooted
/// name after an empty save path. `savePath` is the tool's save path or a
/// native directory; only whether it is empty counts.
bool EntryLeadsOutside(const IndexEntry& entry, const char* savePath);
