// What the main window does with a clicked link: the decision is plain C++ so that tests reach it
// without a window, a desktop or a process being started.
#pragma once

#include <functional>

#include "input/HtmlGlobals.h"

namespace quillon {

enum TLinkKind {
  lkSound,    // a local .wav file: played, the viewer stays where it is
  lkProgram,  // a local program: started after the user agrees
  lkMedia,    // a local .mid or .avi file: handed to the desktop's default player
  lkShell,    // a web or mail address: handed to the desktop's default application
  lkFollow,   // a local document: the viewer follows the link itself
  lkOther     // another scheme (ftp:, news:, ...): not the window's business
};

struct TLinkAction {
  TLinkKind Kind = lkFollow;
  ThtString Target;  // the expanded file name, or the address as given for lkShell and lkOther
  ThtString Params;  // what followed the file name after a blank or "?", at most 255 characters
};

// Splits a local link at its first blank, or when there is none at its first "?", into the file
// name and the parameters for a program.
void SplitLinkParams(const ThtString& Src, ThtString& FileName, ThtString& Params);

// Classifies the link Src. Expand turns a link into a full file name (the viewer's
// HtmlExpandFilename); IsProgram tells whether a full file name is a program to be started.
TLinkAction ClassifyLink(const ThtString& Src, const std::function<ThtString(const ThtString&)>& Expand,
                         const std::function<bool(const ThtString&)>& IsProgram);

// Whether the local file Path is a program: a regular file with an execute bit whose extension
// does not make it a document, picture or text the viewer shows.
bool IsExecutableProgram(const ThtString& Path);

}  // namespace quillon
