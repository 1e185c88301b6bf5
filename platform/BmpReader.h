// Reading BMP files: the picture format every platform reads the same way, with the engine's own
// code, so that tests and the deterministic backend read pictures as the screen does.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Bitmap.h"

namespace quillon {

class TPlatform;

// A bitmap of the platform from BMP data (uncompressed 1, 4, 8, 24 and 32 bits per pixel, bottom-up
// or top-down), or null when the data is not such a BMP or is cut short.
std::unique_ptr<TBitmap> ReadBmp(TPlatform& Platform, std::span<const uint8_t> Data);

}  // namespace quillon
