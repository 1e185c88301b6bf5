// A real X server (Xvfb) with the real program on it, driven through the XTest extension and
// looked at through screenshots of the root window: what a person would see and do.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quillon::e2e {

struct TRgb {
  int R = 0, G = 0, B = 0;
  bool operator==(const TRgb&) const = default;
};

struct TPoint {
  int X = -1, Y = -1;
  bool Valid() const { return X >= 0 && Y >= 0; }
};

struct TShot {
  int Width = 0, Height = 0;
  std::vector<TRgb> Pixels;
  TRgb At(int X, int Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
  // The number of pixels of colour C.
  int Count(TRgb C) const;
  // The centre of the bounding box of the pixels of colour C; invalid when there are none.
  TPoint Centre(TRgb C) const;
  // Top edge of the pixels of colour C, -1 when none.
  int Top(TRgb C) const;
  bool SavePpm(const std::string& File) const;
};

class TXSession {
 public:
  TXSession();
  ~TXSession();
  TXSession(const TXSession&) = delete;
  TXSession& operator=(const TXSession&) = delete;

  // Empty when the server and the connection are up, else what went wrong.
  const std::string& Error() const { return FError; }
  // Starts the program with Args, in a configuration folder of its own.
  bool StartProgram(const std::string& Program, const std::vector<std::string>& Args);
  // Waits up to Timeout for the program to end by itself: its exit status, or -1 when it is still
  // running (it is then stopped with the session) or was ended by a signal.
  int WaitForExit(std::chrono::milliseconds Timeout);

  TShot Shot();
  // Waits up to Timeout for Condition on a screenshot; the last screenshot is left in LastShot.
  bool WaitFor(const std::function<bool(const TShot&)>& Condition,
               std::chrono::milliseconds Timeout = std::chrono::seconds(20));
  TShot LastShot;

  void MoveTo(int X, int Y);
  void Press(int Button);
  void Release(int Button);
  void Click(int Button = 1);
  // A key with modifiers, as keysym names: {"Control_L", "c"}; the last one is the key.
  void Key(const std::vector<std::string>& Chord);
  void Type(const std::string& Text);
  // What a selection holds for a target ("CLIPBOARD" or "PRIMARY", "UTF8_STRING" or "text/html").
  std::string Selection(const std::string& Which, const std::string& Target);
  void Pause(std::chrono::milliseconds D);
  const std::string& DisplayName() const { return FDisplayName; }

 private:
  void Sync();
  pid_t FServer = -1, FProgram = -1;
  Display* FDisplay = nullptr;
  std::string FDisplayName, FError, FConfigDir;
};

}  // namespace quillon::e2e
