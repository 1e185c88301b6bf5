/*
 * Finds or makes the user's bookmarks page. BookmarksPath only computes the location.
 * BookmarksFile returns that path at once when anything exists there. Otherwise it makes the
 * folder and copies the page bundled as a resource into a new file, reporting any failure through
 * Error and an empty result.
 */
#include "app/Bookmarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillon {

QString BookmarksPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/quillon/BookMarks.html");
}

QString BookmarksFile(QString& Error) {
  const QString Path = BookmarksPath();
  // Anything already at the path is returned unchecked, so the user's edited page is never
  // replaced.
  if (QFileInfo::exists(Path)) return Path;
  if (!QDir().mkpath(QFileInfo(Path).path())) {
    Error = QStringLiteral("Can't make the folder '%1'.").arg(QFileInfo(Path).path());
    return QString();
  }
  QFile Default(QStringLiteral(":/quillon/BookMarks.html"));
  QFile Out(Path);
  // NewOnly makes the open fail if a file appeared after the exists check, so an existing page is
  // not overwritten.
  if (!Default.open(QIODevice::ReadOnly) || !Out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    Error = QStringLiteral("Can't write '%1': %2").arg(Path, Out.errorString());
    return QString();
  }
  // The copy is the user's to edit, even though the resource it came from is read-only.
  if (Out.write(Default.readAll()) < 0 || !Out.flush()) {
    Error = QStringLiteral("Can't write '%1': %2").arg(Path, Out.errorString());
    // A partial copy is removed, so the next call retries instead of finding a half-written page.
    Out.remove();
    return QString();
  }
  Out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
  return Path;
}

}  // namespace quillon
