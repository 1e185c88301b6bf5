// A shown viewer of a given size and a folder of its own for the files a test writes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "viewer/HtmlViewer.h"

namespace quillon {

class ViewerFixture : public ::testing::Test {
 protected:
  explicit ViewerFixture(int Width = 400, int Height = 300) : FWidth(Width), FHeight(Height) {}
  void SetUp() override {
    V = std::make_unique<THtmlViewer>();
    V->resize(FWidth, FHeight);
    V->show();
    QApplication::processEvents();
  }
  // Writes Bytes to Name in the test's folder; the file's full name.
  QString Write(const QString& Name, const QByteArray& Bytes) {
    QFile F(Dir.filePath(Name));
    F.open(QIODevice::WriteOnly);
    F.write(Bytes);
    return F.fileName();
  }
  QTemporaryDir Dir;
  std::unique_ptr<THtmlViewer> V;

 private:
  int FWidth, FHeight;
};

}  // namespace quillon
