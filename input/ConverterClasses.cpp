/*
 * Maps each converter kind of the registry to the Create function of its converter class. TBuffer
 * calls such a function with the content's byte range, the code page and the initial code page to
 * build its converter.
 */
#include "input/BuffConverters.h"
#include "input/CodePages.h"

namespace quillon {

TBuffConverterClass ConverterClassFor(TBuffConvKind Kind) {
  switch (Kind) {
    // The pass-through kind uses the base TBuffConverter's own factory.
    case ckPassThrough: return &TBuffConverter::Create;
    case ckUTF8: return &TBuffConvUTF8::Create;
    case ckUTF7: return &TBuffConvUTF7::Create;
    case ckHighMap: return &TBuffConvHighMap::Create;
    case ckIsoMap: return &TBuffConvIsoMap::Create;
    case ckSingleByteMap: return &TBuffConvSingleByteMap::Create;
    case ckShiftJis932: return &TBuffConvShiftJis932::Create;
    case ckIBM936: return &TBuffConvIBM936::Create;
    case ckHangeul949: return &TBuffConvHangeul949::Create;
    case ckBig5CP950: return &TBuffConvBig5CP950::Create;
    case ckEUC_JP: return &TBuffConvEUC_JP::Create;
    case ckDoubleByte: return &TBuffConvDoubleByte::Create;
    case ckGB18030: return &TBuffConvGB18030::Create;
    case ckISO2022JP: return &TBuffConvISO2022JP::Create;
    case ckISO2022KR: return &TBuffConvISO2022KR::Create;
    case ckISO2022CN: return &TBuffConvISO2022CN::Create;
    case ckSingleByte: return &TBuffConvSingleByte::Create;
  }
  // A value outside the enumerators, such as one cast from an int, falls past the switch and gets
  // the single-byte converter, as ckSingleByte does.
  return &TBuffConvSingleByte::Create;
}

}  // namespace quillon
