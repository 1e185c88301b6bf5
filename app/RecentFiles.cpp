#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quillon {

namespace {

QSettings Open() { return QSettings(SettingsPath(), QSettings::IniFormat); }

const QString RecentKey = QStringLiteral("recent/files");
const QString GeometryKey = QStringLiteral("window/geometry");

}  // namespace

QString SettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/quillon/quillon.conf");
}

QStringList RecentFiles() {
  QStringList L = Open().value(RecentKey).toStringList();
  L.removeAll(QString());
  if (L.size() > MaxRecentFiles) L = L.mid(0, MaxRecentFiles);
  return L;
}

void AddRecentFile(const QString& File) {
  if (File.isEmpty()) return;
  const QString Path = QFileInfo(File).absoluteFilePath();
  QStringList L = RecentFiles();
  // Already first: nothing to write. Every load remembers its file, and writing the settings
  // syncs them to the disk, which a slow disk makes the viewer wait for.
  if (!L.isEmpty() && L.first() == Path) return;
  L.removeAll(Path);
  L.prepend(Path);
  while (L.size() > MaxRecentFiles) L.removeLast();
  QSettings S = Open();
  S.setValue(RecentKey, L);
}

void ClearRecentFiles() {
  QSettings S = Open();
  S.remove(RecentKey);
}

QByteArray SavedWindowGeometry() { return Open().value(GeometryKey).toByteArray(); }

void SaveWindowGeometry(const QByteArray& Geometry) {
  QSettings S = Open();
  S.setValue(GeometryKey, Geometry);
}

}  // namespace quillon
