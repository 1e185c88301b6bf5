// The program's command line: quillon [--exit-after-paint] [FILE[#fragment]].
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

struct TCommandLine {
  // Quit right after the viewer's first paint, to time the start-up from outside.
  bool ExitAfterPaint = false;
  bool Help = false;
  bool Version = false;
  // The file to show, with its "#" fragment; empty for the welcome page.
  QString File;
  // Set when the arguments make no sense; the program then prints it with the usage.
  QString Error;
};

// Args are the arguments after the program's name. Every argument that is not an option belongs
// to the file name: they are joined with single blanks, so that a name with blanks that reached us
// unquoted, in several pieces, is whole again. "--" ends the options. A "file://" URL, as file
// managers pass them, names its local file (with its fragment).
TCommandLine ParseCommandLine(const QStringList& Args);

QString UsageText();

}  // namespace quillon
