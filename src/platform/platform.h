// The whole system seam, for code that wants all of it: streams and the
// code page, the calls the tests' fake replaces, the packer's tree calls,
// and writing below a save directory.
#pragma once

#include "platform/save_directory.h"
#include "platform/streams.h"
#include "platform/system.h"
#include "platform/tree.h"
