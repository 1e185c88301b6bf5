// The process-wide registries: code page to converter class and font character set, and charset
// name to code page.
#pragma once

#include <memory>
#include <vector>

#include "input/BuffConverter.h"

namespace quillon {

// The converter families of the registry; ConverterClassFor gives each its class.
enum TBuffConvKind {
  ckPassThrough, ckUTF8, ckUTF7, ckHighMap, ckIsoMap, ckSingleByteMap, ckShiftJis932, ckIBM936, ckHangeul949,
  ckBig5CP950, ckEUC_JP, ckDoubleByte, ckGB18030, ckISO2022JP, ckISO2022KR, ckISO2022CN, ckSingleByte
};
TBuffConverterClass ConverterClassFor(TBuffConvKind Kind);

struct TBuffConvInfo {
  ThtString FName;  // a description; shown nowhere
  int FCodePage;
  uint16_t FCharSet;  // the font character set; 0xFFFF: none of its own
  TBuffConverterClass FConverter;
};

class TBuffConvInfoList {
 public:
  void Add(int CodePage, ThtString Name, TBuffConverterClass Converter, uint16_t CharSet);
  void Delete(int Index);
  // Index of the entry for CodePage, or -1.
  int Find(int CodePage);
  int Count() const { return int(FItems.size()); }
  const TBuffConvInfo& operator[](int Index) const { return *FItems[size_t(Index)]; }

 private:
  std::vector<std::unique_ptr<TBuffConvInfo>> FItems;
  bool FSorted = false;
};

struct TBuffCodePageName {
  ThtString FName;  // lower case
  int FCodePage;
};

// Sorted, compared without regard to case.
class TBuffCodePageNameList {
 public:
  void Add(ThtStringView Name, int CodePage);
  void Sort();
  int Count() const { return int(FItems.size()); }
  const TBuffCodePageName& operator[](int Index) const { return *FItems[size_t(Index)]; }
  // Index of Name by binary search, or -1.
  int IndexOf(ThtStringView Name) const;

 private:
  std::vector<std::unique_ptr<TBuffCodePageName>> FItems;
};

// Both registries are built on first use.
TBuffConvInfoList* GetConvInfoList();
TBuffCodePageNameList* GetCodePageNameList();

const TBuffCodePageName* StrToCodePageInfo(ThtStringView Name);
// The code page a charset name stands for, or -1.
int StrToCodePage(ThtStringView Name);
// The font character set for text in CodePage; 1 (the default set) when it has none of its own.
int CodePageToCharSet(int CodePage);

}  // namespace quillon
