/*
 * Turns the argument list into a TCommandLine and supplies the usage text. Known options set
 * flags. Any other word starting with a dash records an error, with later ones overwriting earlier
 * ones, while parsing goes on. Everything else is gathered into one file name, and a local file
 * URL is then turned into a path that keeps its fragment.
 */
#include "app/CommandLine.h"

#include <QUrl>

namespace quillon {

TCommandLine ParseCommandLine(const QStringList& Args) {
  TCommandLine C;
  QStringList Names;
  bool Options = true;
  for (const QString& A : Args) {
    if (Options && A == QLatin1String("--")) {
      Options = false;
    } else if (Options && A == QLatin1String("--exit-after-paint")) {
      C.ExitAfterPaint = true;
    } else if (Options && (A == QLatin1String("--help") || A == QLatin1String("-h"))) {
      C.Help = true;
    } else if (Options && A == QLatin1String("--version")) {
      C.Version = true;
    } else if (Options && A.startsWith(QLatin1Char('-')) && A.size() > 1) {
      C.Error = QStringLiteral("unknown option '%1'").arg(A);
    } else {
      Names << A;
    }
  }
  // For example, the arguments "my" and "page.html" give "my page.html"; trimming drops blanks
  // left by empty arguments at either end.
  C.File = Names.join(QLatin1Char(' ')).trimmed();
  if (C.File.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    const QUrl Url(C.File);
    if (Url.isLocalFile())
      C.File = Url.toLocalFile() + (Url.hasFragment() ? QLatin1Char('#') + Url.fragment() : QString());
  }
  return C;
}

QString UsageText() {
  return QStringLiteral(
      "usage: quillon [--exit-after-paint] [FILE[#name] | file://URL]\n"
      "Shows FILE (HTML, XHTML, text or an image), scrolled to the element called name;\n"
      "without FILE, the welcome page.\n"
      "  --exit-after-paint  quit as soon as the document has been painted once\n"
      "  --version           print the version and quit\n"
      "  --help              print this and quit\n");
}

}  // namespace quillon
