// What the program remembers between runs, in ~/.config/quillon/quillon.conf (under
// $XDG_CONFIG_HOME when set): the files opened last and the window's place and size.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillon {

constexpr int MaxRecentFiles = 10;

QString SettingsPath();
// Newest first, at most MaxRecentFiles.
QStringList RecentFiles();
// File (a path, without "#place") becomes the newest entry, once; the oldest beyond MaxRecentFiles
// go.
void AddRecentFile(const QString& File);
void ClearRecentFiles();
// The window's saved geometry (QWidget::saveGeometry), empty when none was saved.
QByteArray SavedWindowGeometry();
void SaveWindowGeometry(const QByteArray& Geometry);

}  // namespace quillon
