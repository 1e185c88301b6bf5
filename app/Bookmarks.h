// The user's bookmarks page: an HTML file in the user's configuration folder that the user edits
// as any page; the program writes it only when it is not there yet.
#pragma once

#include <QString>

namespace quillon {

// $XDG_CONFIG_HOME/quillon/BookMarks.html (~/.config when the variable is not set).
QString BookmarksPath();
// The bookmarks page's file name, made from the page shipped with the program when it does not
// exist; empty with Error set when it could not be made.
QString BookmarksFile(QString& Error);

}  // namespace quillon
