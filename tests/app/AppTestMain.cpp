// The window's tests run with an application object on the offscreen platform, so that no display
// is needed, and in a configuration folder of their own, so that no user's bookmarks are touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  quillon::PrepareOffscreenPlatform();
  QTemporaryDir Config;
  qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
