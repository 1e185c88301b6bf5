// The deterministic backend's screen canvas records every call it gets, for tests to read. A fuzzer
// paints hundreds of thousands of inputs on it in one process, so each input's record goes when the
// input is done; kept, it grew by megabytes a minute until the fuzzer ran out of memory.
#pragma once

#include "platform/fixed/FixedPlatform.h"

inline void ForgetPainting(quillon::TCanvas& Canvas) {
  if (auto* Fixed = dynamic_cast<quillon::TFixedCanvas*>(&Canvas)) Fixed->ClearLines();
}
