// Starting programs and opening documents with the desktop's default application.
#pragma once

#include <vector>

#include "input/HtmlGlobals.h"

namespace quillon {

// The command line as shown to the user: the program, in double quotes when it contains a space,
// then a space and Params when there are any.
ThtString BuildCommandLine(ThtStringView ApplicationName, ThtStringView Params);
// Params split into arguments as a POSIX shell would split words: blanks separate; single quotes
// keep everything literally; double quotes keep everything but \" \\ \$ \` (backslash escapes
// those); outside quotes a backslash keeps the next character. No expansion of any kind.
std::vector<ThtString> SplitShellWords(ThtStringView Params);
// Starts ApplicationName with Params split as above, detached. True when it was started.
// ShowWindow is the initial window state; desktop programs choose their own, so it is not used.
bool StartProcess(ThtStringView ApplicationName, ThtStringView Params, int ShowWindow = 1);
// Opens a file or URL with the desktop's default action (as xdg-open does). True when accepted.
bool OpenDocument(ThtStringView APath);

}  // namespace quillon
