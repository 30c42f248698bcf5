// The whole system seam, for code that wants all of it: streams and the
// code page, the calls the tests' fake replaces, and the packer's tree calls.
#pragma once

#include "platform/streams.h"
#include "platform/system.h"
#include "platform/tree.h"
