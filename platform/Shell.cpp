/*
 * Builds the command line shown to users, splits a parameter string into arguments, and passes
 * launches on to the current platform's StartDetached and OpenUrl. The platform reports whether
 * each launch was accepted.
 */
#include "platform/Shell.h"

#include "platform/Platform.h"

namespace quillon {

ThtString BuildCommandLine(ThtStringView ApplicationName, ThtStringView Params) {
  ThtString R;
  if (ApplicationName.find(SpcChar) != ThtStringView::npos)
    R = u"\"" + ThtString(ApplicationName) + u"\"";
  else
    R = ApplicationName;
  if (!Params.empty()) R += SpcChar + ThtString(Params);
  return R;
}

std::vector<ThtString> SplitShellWords(ThtStringView P) {
  std::vector<ThtString> Words;
  ThtString Word;
  bool InWord = false;
  size_t I = 0;
  while (I < P.size()) {
    ThtChar C = P[I];
    if (C == SpcChar || C == TabChar || C == LfChar || C == CrChar) {
      if (InWord) Words.push_back(std::move(Word));
      Word.clear();
      InWord = false;
      ++I;
    } else if (C == u'\'') {
      InWord = true;
      size_t E = P.find(u'\'', I + 1);
      if (E == ThtStringView::npos) E = P.size();  // an unclosed quote runs to the end
      Word.append(P.substr(I + 1, E - I - 1));
      I = E + 1;
    } else if (C == u'"') {
      InWord = true;
      ++I;
      while (I < P.size() && P[I] != u'"') {
        // The backslash is dropped only before these four characters. Inside double quotes, a\n
        // stays as the three characters a, backslash and n.
        if (P[I] == u'\\' && I + 1 < P.size() &&
            (P[I + 1] == u'"' || P[I + 1] == u'\\' || P[I + 1] == u'$' || P[I + 1] == u'`'))
          ++I;
        Word += P[I++];
      }
      ++I;
    } else if (C == u'\\') {
      InWord = true;
      // A trailing lone backslash adds no character but still opens a word, so the input of a
      // single backslash yields one empty argument.
      if (I + 1 < P.size()) Word += P[I + 1];
      I += 2;
    } else {
      InWord = true;
      Word += C;
      ++I;
    }
  }
  if (InWord) Words.push_back(std::move(Word));
  return Words;
}

bool StartProcess(ThtStringView ApplicationName, ThtStringView Params, int /*ShowWindow*/) {
  if (ApplicationName.empty()) return false;
  // The arguments are already split here, so no shell sees or expands them.
  return CurrentPlatform().StartDetached(ThtString(ApplicationName), SplitShellWords(Params));
}

bool OpenDocument(ThtStringView APath) {
  // A path that is empty or made only of blanks is refused before it reaches the platform.
  if (htTrim(APath).empty()) return false;
  return CurrentPlatform().OpenUrl(ThtString(APath));
}

}  // namespace quillon
