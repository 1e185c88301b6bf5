/*
 * Plays a sound by starting the first command-line player found on the path, one process per play.
 * When a play ends successfully, its finished handler starts the next play while FMediaCount is
 * above zero. Stop clears the count, disconnects the running process and kills it.
 */
#include "app/SoundPlayer.h"

#include <QProcess>
#include <QStandardPaths>

namespace quillon {

TSoundPlayer::TSoundPlayer(QObject* Parent) : QObject(Parent) {}

TSoundPlayer::~TSoundPlayer() { Stop(); }

QString TSoundPlayer::PlayerProgram() {
  for (const char* Name : {"pw-play", "paplay", "aplay"}) {
    const QString P = QStandardPaths::findExecutable(QString::fromLatin1(Name));
    if (!P.isEmpty()) return P;
  }
  return QString();
}

bool TSoundPlayer::Play(const QString& File, int Count) {
  Stop();
  FFile = File;
  // Count 3 gives FMediaCount 2: one play now and two more started from the finished handler.
  FMediaCount = std::max(Count, 1) - 1;
  return StartOnce();
}

bool TSoundPlayer::StartOnce() {
  const QString Program = PlayerProgram();
  if (Program.isEmpty()) return false;
  FProcess = new QProcess(this);
  FProcess->setStandardOutputFile(QProcess::nullDevice());
  FProcess->setStandardErrorFile(QProcess::nullDevice());
  QProcess* P = FProcess;
  connect(P, &QProcess::finished, this, [this, P](int ExitCode, QProcess::ExitStatus Status) {
    // A process that was replaced or stopped is ignored.
    if (P != FProcess) return;
    FProcess = nullptr;
    P->deleteLater();
    // A sound the player cannot play is not tried again and again.
    if (Status == QProcess::NormalExit && ExitCode == 0 && FMediaCount > 0) {
      --FMediaCount;
      StartOnce();
    }
  });
  // "--" keeps a file name that starts with a dash from being read as an option.
  P->start(Program, {QStringLiteral("--"), FFile});
  if (!P->waitForStarted(1000)) {
    FProcess = nullptr;
    P->deleteLater();
    return false;
  }
  return true;
}

void TSoundPlayer::Stop() {
  FMediaCount = 0;
  if (!FProcess) return;
  QProcess* P = FProcess;
  FProcess = nullptr;
  // Disconnecting first keeps the finished handler from starting another play or freeing P a
  // second time.
  P->disconnect(this);
  P->kill();
  P->waitForFinished(500);
  delete P;
}

}  // namespace quillon
