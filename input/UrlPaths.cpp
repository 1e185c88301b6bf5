/*
 * Decodes percent escapes, strips the file: scheme from URLs, joins relative names to a base
 * folder or base URL, and folds "." and ".." steps out of paths. CombineFileName and CombineUrl
 * both end in NormalizePath. PercentDecode gathers escaped bytes into runs and hands each run to
 * AppendEscapedBytes, which picks UTF-8 or the fallback code page.
 */
#include "input/UrlPaths.h"

#include <algorithm>
#include <vector>

#include "input/HtmlBuffer.h"

namespace quillon {

namespace {

int HexValue(ThtChar C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  return -1;
}

// "/a/./b/../c" gives "/a/c"; ".." never climbs above the root.
ThtString NormalizePath(ThtStringView Path) {
  bool Absolute = !Path.empty() && Path[0] == u'/';
  std::vector<ThtString> Parts;
  size_t Pos = 0;
  // The loop also runs at Pos == size, so a trailing part is seen. Empty parts and "." are
  // dropped, so "a//b" gives "a/b".
  while (Pos <= Path.size()) {
    size_t Slash = Path.find(u'/', Pos);
    ThtString Part(Path.substr(Pos, Slash == ThtStringView::npos ? ThtStringView::npos : Slash - Pos));
    // A ".." cancels the previous real part. With none left it is kept in a relative path
    // ("a/../../b" gives "../b") and dropped in an absolute one ("/../x" gives "/x").
    if (Part == u"..") {
      if (!Parts.empty() && Parts.back() != u"..")
        Parts.pop_back();
      else if (!Absolute)
        Parts.push_back(Part);
    } else if (!Part.empty() && Part != u".") {
      Parts.push_back(Part);
    }
    if (Slash == ThtStringView::npos) break;
    Pos = Slash + 1;
  }
  ThtString R = Absolute ? u"/" : u"";
  for (size_t I = 0; I < Parts.size(); ++I) {
    if (I) R += u'/';
    R += Parts[I];
  }
  if (!Path.empty() && Path.back() == u'/' && !Parts.empty()) R += u'/';
  return R;
}

// A run of escaped bytes: UTF-8 when it is well formed, else the bytes of the fallback code page.
void AppendEscapedBytes(ThtString& R, std::vector<uint8_t>& Bytes, int FallbackCodePage) {
  if (Bytes.empty()) return;
  // All-ASCII runs count as UTF-8 without the fuller LooksLikeUtf8 test.
  const bool Utf8 = std::all_of(Bytes.begin(), Bytes.end(), [](uint8_t B) { return B < 0x80; }) ||
                    LooksLikeUtf8(Bytes.data(), Bytes.size());
  if (!Utf8 && FallbackCodePage == CP_UNKNOWN) {
    for (uint8_t B : Bytes) R += ThtChar(B);
  } else {
    TBuffer Decoded(std::move(Bytes), Utf8 ? CP_UTF8 : FallbackCodePage, ThtStringView());
    R += Decoded.AsString();
  }
  Bytes.clear();
}

}  // namespace

ThtString PercentDecode(ThtStringView S, int FallbackCodePage) {
  ThtString R;
  std::vector<uint8_t> Bytes;
  for (size_t I = 0; I < S.size(); ++I) {
    // An escape needs two hex digits after the percent sign; "%zz" is copied as it stands.
    // "%C3%A9" collects bytes C3 A9, which are decoded together as U+00E9.
    if (S[I] == u'%' && I + 2 < S.size() && HexValue(S[I + 1]) >= 0 && HexValue(S[I + 2]) >= 0) {
      Bytes.push_back(uint8_t(HexValue(S[I + 1]) * 16 + HexValue(S[I + 2])));
      I += 2;
    } else {
      AppendEscapedBytes(R, Bytes, FallbackCodePage);
      R += S[I];
    }
  }
  AppendEscapedBytes(R, Bytes, FallbackCodePage);
  return R;
}

ThtString UrlToFileName(ThtStringView Url, int FallbackCodePage) {
  ThtStringView S = Url;
  if (S.size() >= 5 && htLowerCase(S.substr(0, 5)) == u"file:") {
    S.remove_prefix(5);
    if (S.substr(0, 2) == u"//") {
      S.remove_prefix(2);
      size_t Slash = S.find(u'/');  // a host name, usually empty
      S.remove_prefix(Slash == ThtStringView::npos ? S.size() : Slash);
    }
  }
  return PercentDecode(S, FallbackCodePage);
}

bool IsAbsoluteFileName(ThtStringView Name) { return !Name.empty() && Name[0] == u'/'; }

ThtString CombineFileName(ThtStringView Base, ThtStringView Name) {
  if (IsAbsoluteFileName(Name) || Base.empty()) return NormalizePath(Name);
  ThtString B(Base);
  if (B.back() != u'/') B += u'/';
  return NormalizePath(B + ThtString(Name));
}

bool IsFullUrl(ThtStringView Url) {
  size_t Colon = Url.find(u':');
  // A scheme starts with a letter and may go on with letters, digits, "+", "-" or ".". A single
  // letter before the colon does not count, so "c:/x" is not a full URL but "ftp:x" is.
  if (Colon == ThtStringView::npos || Colon < 2) return false;  // "c:" is a drive, not a scheme
  for (size_t I = 0; I < Colon; ++I)
    if (!(IsAsciiLetter(Url[I]) || (I > 0 && (IsDigit(Url[I]) || Url[I] == u'+' || Url[I] == u'-' || Url[I] == u'.'))))
      return false;
  return true;
}

ThtString CombineUrl(ThtStringView Base, ThtStringView Url) {
  if (IsFullUrl(Url)) return ThtString(Url);
  size_t SchemeEnd = Base.find(u"://");
  if (SchemeEnd == ThtStringView::npos) return CombineFileName(Base, Url);
  size_t PathStart = Base.find(u'/', SchemeEnd + 3);
  ThtString Root(Base.substr(0, PathStart));
  ThtString Path = PathStart == ThtStringView::npos ? u"/" : ThtString(Base.substr(PathStart));
  if (!Url.empty() && Url[0] == u'/') return Root + NormalizePath(Url);
  return Root + CombineFileName(Path, Url);
}

}  // namespace quillon
