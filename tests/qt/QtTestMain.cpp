// The Qt tests run with an application object on the offscreen platform, so that no display is
// needed; widgets need the full application rather than the GUI one.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  quillon::PrepareOffscreenPlatform();
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
