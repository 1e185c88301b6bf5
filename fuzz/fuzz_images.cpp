// Reads arbitrary bytes as a picture of every transparency and draws what comes out, stretched
// and (a strip, as background painting does) tiled, with the deterministic backend.
#include <cstddef>
#include <cstdint>

#include "images/Images.h"
#include "fuzz/FuzzCanvas.h"
#include "platform/Platform.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TCanvas& Canvas = CurrentPlatform().ScreenCanvas();
  for (ThtImageTransparency Tr : {itrNone, itrIntrinsic, itrLLCorner}) {
    auto Image = LoadImageFromStream(std::span<const uint8_t>(Data, Size), Tr);
    if (!Image) continue;
    Image->Draw(Canvas, 0, 0, 37, 23);
    if (auto Copy = Image->Clone()) Copy->SetAnimate(true, 0);
    // As the background painters do: only a strip one pixel wide or tall is enlarged for tiling
    // (enlarging a large picture pixel by pixel only copies it, slowly).
    if (const TBitmap* B = Image->GetBitmap(); B && (B->Width() == 1 || B->Height() == 1))
      if (auto Wide = Image->EnlargeImage(50, 40)) Wide->DrawTiled(Canvas, 0, 0, 50, 40, 17, 11);
  }
  ForgetPainting(Canvas);
  return 0;
}
