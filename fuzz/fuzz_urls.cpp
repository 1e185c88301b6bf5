// Reads arbitrary bytes as two names (UTF-8, split at the first zero byte), a base and a link, and
// puts them through everything that turns links into file names: escapes in a code page the
// first byte picks, "file://" forms, fragments, joining to a base, the type a name stands for.
#include <cstddef>
#include <cstdint>

#include "input/HtmlBuffer.h"
#include "input/UrlPaths.h"
#include "viewer/ViewerTypes.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  static const int CodePages[] = {CP_UNKNOWN, 1252, 1251, 932, 936, 949, 950, 28592, CP_UTF8, CP_UTF16LE};
  const int CodePage = CodePages[Data[0] % std::size(CodePages)];
  TBuffer B(std::vector<uint8_t>(Data + 1, Data + Size), CP_UTF8, u"fuzz");
  const ThtString All = B.AsString();
  const size_t Zero = All.find(u'\0');
  const ThtString Base = Zero == ThtString::npos ? ThtString() : All.substr(0, Zero);
  const ThtString Link = Zero == ThtString::npos ? All : All.substr(Zero + 1);
  ThtString Name, Dest;
  SplitDest(Link, Name, Dest);
  const ThtString File = UrlToFileName(Name, CodePage);
  PercentDecode(Link, CodePage);
  CombineFileName(UrlToFileName(Base, CodePage), File);
  CombineUrl(Base, Link);
  IsFullUrl(Link);
  IsAbsoluteFileName(File);
  GetFileType(File);
  return 0;
}
