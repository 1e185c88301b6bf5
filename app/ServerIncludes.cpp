/*
 * Answers server-side include commands with a buffer of text: the current date or time, formatted
 * by the locale, or the contents of a local file named by the "file=" parameter. A missing name,
 * an unreadable file or an exception gives no buffer.
 */
#include "app/ServerIncludes.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include "input/CodePages.h"
#include "platform/qt/QtPlatform.h"
#include "viewer/LocalFiles.h"

namespace quillon {

std::unique_ptr<TBuffer> IncludeDocument(const ThtString& Command, const std::vector<ThtString>& Params,
                                         const std::function<ThtString(const ThtString&)>& Expand) {
  // Lowercased, so "DATE" and "Include" match too.
  const ThtString Cmd = htLowerCase(Command);
  if (Cmd == u"date" || Cmd == u"time") {
    const QLocale L;
    const QString S = Cmd == u"date" ? L.toString(QDate::currentDate(), QLocale::ShortFormat)
                                     : L.toString(QTime::currentTime(), QLocale::ShortFormat);
    // The buffer holds the UTF-16 text and is named after the command as it was given.
    return std::make_unique<TBuffer>(FromQString(S), Command, CP_UTF16LE);
  }
  // The parameter is lowercased for the check, so "FILE=" is accepted as well.
  if (Cmd != u"include" || Params.empty() || htLowerCase(Params[0]).find(u"file=") == ThtString::npos) return nullptr;
  // The name starts at the sixth character, after "file=".
  const ThtString Name = Params[0].size() > 5 ? Params[0].substr(5) : ThtString();
  if (Name.empty()) return nullptr;
  // A failing include leaves the comment unanswered; the document itself still loads.
  try {
    // Without an Expand function, the name is expanded by ExpandFileName instead.
    const ThtString File = Expand ? Expand(Name) : ExpandFileName(Name);
    std::string Error;
    std::unique_ptr<std::istream> Stream = OpenLocalFile(ToUtf8(File), Error);
    if (!Stream) return nullptr;
    return std::make_unique<TBuffer>(*Stream, File);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace quillon
