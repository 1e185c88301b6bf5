/*
 * Starts Xvfb on a display it picks itself, connects to it and checks for XTest, then forks the
 * program under test with its environment pointed at that display and at a private temporary
 * folder. Input is faked through XTest, with an XSync after each event so the server has it before
 * the call returns. Output is read back by grabbing the whole root window into a TShot of RGB
 * pixels, which WaitFor takes again every 100 ms until a condition holds. The clipboard is read by
 * asking the selection owner to convert into a property on a throwaway window.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace quillon::e2e {

// Only exact matches count; a pixel one unit off in any channel is not counted.
int TShot::Count(TRgb C) const {
  int N = 0;
  for (const TRgb& P : Pixels) N += P == C;
  return N;
}

TPoint TShot::Centre(TRgb C) const {
  // The bounds start inverted so the first match sets all four; X1 still -1 means nothing matched.
  // Pixels at (10,4) and (20,8) give the centre (15,6).
  int X0 = Width, Y0 = Height, X1 = -1, Y1 = -1;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (At(X, Y) == C) {
        X0 = std::min(X0, X), X1 = std::max(X1, X);
        Y0 = std::min(Y0, Y), Y1 = std::max(Y1, Y);
      }
  if (X1 < 0) return TPoint();
  return TPoint{(X0 + X1) / 2, (Y0 + Y1) / 2};
}

// Rows are scanned top down, so the first hit has the smallest Y.
int TShot::Top(TRgb C) const {
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      if (At(X, Y) == C) return Y;
  return -1;
}

bool TShot::SavePpm(const std::string& File) const {
  FILE* F = std::fopen(File.c_str(), "wb");
  if (!F) return false;
  // Binary PPM: this header, then three bytes per pixel in row order.
  std::fprintf(F, "P6\n%d %d\n255\n", Width, Height);
  for (const TRgb& P : Pixels) {
    const unsigned char B[3] = {(unsigned char)P.R, (unsigned char)P.G, (unsigned char)P.B};
    std::fwrite(B, 1, 3, F);
  }
  return std::fclose(F) == 0;
}

namespace {

// Ends a child and collects it, politely first.
void Stop(pid_t& Pid) {
  // Also keeps kill(0, ...) from signalling the whole process group when the child was never
  // started.
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  // SIGTERM gets 50 polls of 100 ms, about 5 s, before SIGKILL; either way waitpid reaps the
  // child.
  for (int I = 0; I < 50; ++I) {
    if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
      Pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(Pid, SIGKILL);
  waitpid(Pid, nullptr, 0);
  Pid = -1;
}

}  // namespace

TXSession::TXSession() {
  // The server picks a free display itself and writes its number to the pipe.
  int Fd[2];
  if (pipe(Fd) != 0) {
    FError = "pipe failed";
    return;
  }
  FServer = fork();
  if (FServer == 0) {
    close(Fd[0]);
    // With -displayfd, Xvfb writes the display number it chose, then a newline, to this
    // descriptor.
    const std::string Out = std::to_string(Fd[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", Out.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // _exit skips the atexit handlers and stdio buffers the child shares with the test process.
    _exit(127);
  }
  // With the write end closed here, read sees end of file if Xvfb dies without writing, instead of
  // blocking.
  close(Fd[1]);
  std::string Number;
  char C;
  while (read(Fd[0], &C, 1) == 1 && C != '\n') Number += C;
  close(Fd[0]);
  // An empty number means end of file came first: exec failed or the server quit.
  if (Number.empty()) {
    FError = "Xvfb did not start (is it installed?)";
    Stop(FServer);
    return;
  }
  FDisplayName = ":" + Number;
  FDisplay = XOpenDisplay(FDisplayName.c_str());
  int Ev, Er, Major, Minor;
  if (!FDisplay) {
    FError = "cannot open display " + FDisplayName;
  } else if (!XTestQueryExtension(FDisplay, &Ev, &Er, &Major, &Minor)) {
    FError = "no XTest extension on " + FDisplayName;
  }
  char Dir[] = "/tmp/quillon-e2e-XXXXXX";
  // When mkdtemp fails, FConfigDir stays empty and the destructor removes nothing.
  if (mkdtemp(Dir)) FConfigDir = Dir;
}

TXSession::~TXSession() {
  // The program is ended first, then the connection, then the server.
  Stop(FProgram);
  if (FDisplay) XCloseDisplay(FDisplay);
  Stop(FServer);
  if (!FConfigDir.empty()) {
    std::error_code E;
    std::filesystem::remove_all(FConfigDir, E);
  }
}

bool TXSession::StartProgram(const std::string& Program, const std::vector<std::string>& Args) {
  if (!FError.empty()) return false;
  FProgram = fork();
  if (FProgram == 0) {
    // The environment is set only in the child, after fork, so the test process keeps its own.
    setenv("DISPLAY", FDisplayName.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_CONFIG_HOME", FConfigDir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", FConfigDir.c_str(), 1);
    // No theme or accessibility services to wait for on a bare server.
    setenv("QT_ACCESSIBILITY", "0", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    // execv does not search PATH, so Program must be a path.
    execv(Program.c_str(), Argv.data());
    _exit(127);
  }
  // Only a failed fork shows here; a failed exec shows as exit status 127 in WaitForExit.
  return FProgram > 0;
}

int TXSession::WaitForExit(std::chrono::milliseconds Timeout) {
  const auto End = std::chrono::steady_clock::now() + Timeout;
  while (FProgram > 0) {
    int Code = 0;
    if (waitpid(FProgram, &Code, WNOHANG) == FProgram) {
      FProgram = -1;
      // Ended by a signal gives -1, the same as a timeout.
      return WIFEXITED(Code) ? WEXITSTATUS(Code) : -1;
    }
    if (std::chrono::steady_clock::now() > End) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

TShot TXSession::Shot() {
  TShot S;
  const Window Root = DefaultRootWindow(FDisplay);
  XWindowAttributes A;
  XGetWindowAttributes(FDisplay, Root, &A);
  XImage* I = XGetImage(FDisplay, Root, 0, 0, unsigned(A.width), unsigned(A.height), AllPlanes, ZPixmap);
  // On failure the shot stays 0 by 0: Count gives 0 and Centre gives an invalid point.
  if (!I) return S;
  S.Width = A.width;
  S.Height = A.height;
  S.Pixels.resize(size_t(S.Width) * size_t(S.Height));
  for (int Y = 0; Y < S.Height; ++Y)
    for (int X = 0; X < S.Width; ++X) {
      const unsigned long P = XGetPixel(I, X, Y);
      // Red is read from bits 16 to 23, matching the 24-bit screen the server is started with:
      // 0xFFE0E0 gives {255,224,224}.
      S.Pixels[size_t(Y) * size_t(S.Width) + size_t(X)] = TRgb{int((P >> 16) & 255), int((P >> 8) & 255), int(P & 255)};
    }
  XDestroyImage(I);
  return S;
}

bool TXSession::WaitFor(const std::function<bool(const TShot&)>& Condition, std::chrono::milliseconds Timeout) {
  const auto End = std::chrono::steady_clock::now() + Timeout;
  for (;;) {
    // The condition sees at least one shot, even with a zero timeout, and LastShot is always the
    // shot it saw last.
    LastShot = Shot();
    if (Condition(LastShot)) return true;
    if (std::chrono::steady_clock::now() > End) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void TXSession::Sync() { XSync(FDisplay, False); }

void TXSession::MoveTo(int X, int Y) {
  XTestFakeMotionEvent(FDisplay, 0, X, Y, CurrentTime);
  Sync();
}

void TXSession::Press(int Button) {
  XTestFakeButtonEvent(FDisplay, unsigned(Button), True, CurrentTime);
  Sync();
}

void TXSession::Release(int Button) {
  XTestFakeButtonEvent(FDisplay, unsigned(Button), False, CurrentTime);
  Sync();
}

void TXSession::Click(int Button) {
  Press(Button);
  Pause(std::chrono::milliseconds(50));
  Release(Button);
}

void TXSession::Key(const std::vector<std::string>& Chord) {
  std::vector<KeyCode> Codes;
  for (const std::string& Name : Chord) Codes.push_back(XKeysymToKeycode(FDisplay, XStringToKeysym(Name.c_str())));
  // Keys go down in order and come up in reverse, so {"Control_L","c"} sends Ctrl down, c down, c
  // up, Ctrl up.
  for (KeyCode K : Codes) XTestFakeKeyEvent(FDisplay, K, True, CurrentTime);
  for (auto It = Codes.rbegin(); It != Codes.rend(); ++It) XTestFakeKeyEvent(FDisplay, *It, False, CurrentTime);
  Sync();
  Pause(std::chrono::milliseconds(50));
}

void TXSession::Type(const std::string& Text) {
  for (char C : Text) Key({std::string(1, C)});
}

std::string TXSession::Selection(const std::string& Which, const std::string& Target) {
  const Window W = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, 0);
  const Atom Sel = XInternAtom(FDisplay, Which.c_str(), False);
  const Atom Tgt = XInternAtom(FDisplay, Target.c_str(), False);
  const Atom Prop = XInternAtom(FDisplay, "QUILLON_E2E", False);
  // The owner answers with SelectionNotify; a property of None means no owner or a refused target,
  // and the result is then empty.
  XConvertSelection(FDisplay, Sel, Tgt, Prop, W, CurrentTime);
  Sync();
  std::string Result;
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < End) {
    XEvent E;
    if (!XCheckTypedWindowEvent(FDisplay, W, SelectionNotify, &E)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (E.xselection.property == None) break;
    Atom Type;
    int Format;
    unsigned long N, After;
    unsigned char* Data = nullptr;
    // Delete is True, so the property is removed once read; for 8-bit data the byte count is N.
    if (XGetWindowProperty(FDisplay, W, Prop, 0, 1 << 24, True, AnyPropertyType, &Type, &Format, &N, &After, &Data) ==
            Success &&
        Data) {
      Result.assign(reinterpret_cast<char*>(Data), N * size_t(Format / 8));
      XFree(Data);
    }
    break;
  }
  XDestroyWindow(FDisplay, W);
  Sync();
  return Result;
}

void TXSession::Pause(std::chrono::milliseconds D) { std::this_thread::sleep_for(D); }

}  // namespace quillon::e2e
