#include "app/LinkAction.h"

#include <filesystem>

#include "viewer/ViewerTypes.h"

namespace quillon {

void SplitLinkParams(const ThtString& Src, ThtString& FileName, ThtString& Params) {
  size_t K = Src.find(SpcChar);
  if (K == ThtString::npos) K = Src.find(u'?');
  if (K == ThtString::npos) {
    FileName = Src;
    Params.clear();
    return;
  }
  FileName = Src.substr(0, K);
  Params = Src.substr(K + 1, 255);
}

namespace {

// The upper-cased extension of the file name's last step, with its dot; empty when there is none.
ThtString UpperExtension(const ThtString& Name) {
  const size_t Slash = Name.find_last_of(u"/\\");
  const size_t Dot = Name.rfind(u'.');
  if (Dot == ThtString::npos || (Slash != ThtString::npos && Dot < Slash)) return ThtString();
  return htUpperCase(ThtStringView(Name).substr(Dot));
}

}  // namespace

TLinkAction ClassifyLink(const ThtString& Src, const std::function<ThtString(const ThtString&)>& Expand,
                         const std::function<bool(const ThtString&)>& IsProgram) {
  TLinkAction A;
  const ThtString ID = htUpperCase(Src);
  // A colon at the second character at most is a drive letter or none at all: a local file, as is
  // any "file:" address.
  const size_t Colon = ID.find(u':');
  const bool Local = Colon == ThtString::npos || Colon <= 1 || ID.find(u"FILE:") != ThtString::npos;
  if (!Local) {
    const bool Shell = ID.find(u"MAILTO:") != ThtString::npos || ID.find(u"HTTP://") != ThtString::npos ||
                       ID.find(u"HTTPS://") != ThtString::npos;
    A.Kind = Shell ? lkShell : lkOther;
    A.Target = Src;
    return A;
  }
  ThtString File;
  SplitLinkParams(Src, File, A.Params);
  A.Target = Expand ? Expand(File) : File;
  const ThtString Ext = UpperExtension(A.Target);
  if (Ext == u".WAV")
    A.Kind = lkSound;
  else if (Ext == u".EXE")
    A.Kind = lkProgram;
  else if (Ext == u".MID" || Ext == u".AVI")
    A.Kind = lkMedia;
  else if (IsProgram && IsProgram(A.Target))
    A.Kind = lkProgram;
  else
    A.Kind = lkFollow;
  return A;
}

bool IsExecutableProgram(const ThtString& Path) {
  namespace fs = std::filesystem;
  std::error_code Ec;
  const fs::path P(ToUtf8(Path));
  if (!fs::is_regular_file(P, Ec)) return false;
  const fs::perms Perms = fs::status(P, Ec).permissions();
  if (Ec) return false;
  const bool Exec =
      (Perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none;
  // Files copied from other systems often carry execute bits; what the viewer can show is a
  // document all the same.
  return Exec && GetFileType(Path) == OtherType;
}

}  // namespace quillon
