// TSoundPlayer: plays a sound file a number of times, in the background, through the desktop's
// command-line player (PipeWire's, PulseAudio's or ALSA's, whichever is installed).
#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace quillon {

class TSoundPlayer : public QObject {
  Q_OBJECT
 public:
  explicit TSoundPlayer(QObject* Parent = nullptr);
  ~TSoundPlayer() override;
  // The player program found on the search path; empty when there is none.
  static QString PlayerProgram();
  // Stops what plays and plays File Count times (at least once). False when no player exists
  // or it cannot be started.
  bool Play(const QString& File, int Count);
  void Stop();
  bool IsPlaying() const { return FProcess != nullptr; }

 private:
  bool StartOnce();
  QProcess* FProcess = nullptr;
  QString FFile;
  int FMediaCount = 0;  // plays left after the current one
};

}  // namespace quillon
