#include "platform/Platform.h"

#include "platform/BmpReader.h"
#include "platform/fixed/FixedPlatform.h"

namespace quillon {

namespace {

TPlatform* Installed = nullptr;
int Generation = 0;

}  // namespace

std::unique_ptr<TBitmap> TPlatform::DecodeImage(std::span<const uint8_t> Data, std::unique_ptr<TBitmap>& Mask) {
  Mask.reset();
  return ReadBmp(*this, Data);
}

bool TPlatform::DefaultPrinterMetrics(TPrinterMetrics&) const { return false; }

TPlatform& CurrentPlatform() {
  if (Installed) return *Installed;
  // Without a host the engine measures deterministically; made on first use, kept to the end.
  static TFixedPlatform Fallback;
  return Fallback;
}

void SetCurrentPlatform(TPlatform* P) {
  if (P == Installed) return;
  Installed = P;
  ++Generation;
}

int PlatformGeneration() { return Generation; }

}  // namespace quillon
