#include "input/BuffConverters.h"
#include "input/CodePages.h"

namespace quillon {

TBuffConverterClass ConverterClassFor(TBuffConvKind Kind) {
  switch (Kind) {
    case ckPassThrough: return &TBuffConverter::Create;
    case ckUTF8: return &TBuffConvUTF8::Create;
    case ckHighMap: return &TBuffConvHighMap::Create;
    case ckSingleByte: return &TBuffConvSingleByte::Create;
    // FIXME: the multi-byte, ISO-2022, UTF-7 and ISO map families get their own converters with the
    // remaining code page tables; until then their bytes read through the single-byte path.
    default: return &TBuffConvSingleByte::Create;
  }
}

}  // namespace quillon
