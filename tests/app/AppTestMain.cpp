// The window's tests run with an application object on the offscreen platform, so that no display
// is needed, and in a configuration folder of their own, so that no user's bookmarks are touched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    QString Dir = QDir::tempPath() + QStringLiteral("/quillon-runtime-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(Dir);
    QFile::setPermissions(Dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Dir.toUtf8());
  }
  QTemporaryDir Config;
  qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
  QApplication App(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
