// A real X server for the window tests: an Xvfb of our own, and a small X
// client that finds the player's window by its title, reads what it shows
// and asks it to close as a window manager's close button does.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "media/png_file.h"

namespace e2e {

class XServer {
 public:
  // Starts Xvfb on a free display with one 24-bit screen; `ok()` tells
  // whether it came up.
  XServer() {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipe_fds[0]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 2);
      const std::string fd = std::to_string(pipe_fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    std::string number;
    char c;
    while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipe_fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

  // Ends the server at once, as a crash would: its clients lose their
  // connection.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A window manager (openbox) on the test's X server, as a person's desktop
// has one: it gives the window the keyboard and carries out fullscreen.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display) {
    const std::string variable = "DISPLAY=" + display;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      char* const argv[] = {const_cast<char*>("openbox"), const_cast<char*>("--sm-disable"),
                            nullptr};
      char* const envp[] = {const_cast<char*>(variable.c_str()), nullptr};
      ::execve("/usr/bin/openbox", argv, envp);
      ::_exit(127);
    }
  }
  ~WindowManager() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  static bool Installed() { return ::access("/usr/bin/openbox", X_OK) == 0; }

 private:
  pid_t pid_ = -1;
};

class XClient {
 public:
  explicit XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    // Windows come and go while the tree is walked: a request about one that
    // is gone fails, and the walk goes on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XClient() {
    if (display_) XCloseDisplay(display_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const { return display_ != nullptr; }

  // The top-level window with this title, waiting up to `timeout` for it
  // to be mapped.
  std::optional<::Window> FindWindow(const std::string& title,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (auto window = Search(DefaultRootWindow(display_), title)) return window;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // The title of a shown top-level window that starts with `prefix`,
  // waiting up to `timeout` for one (titles that change as the run goes);
  // the window itself in `window`.
  std::optional<std::string> TitleStartingWith(
      const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(20),
      ::Window* window = nullptr) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::optional<std::string> found;
    while (!found && std::chrono::steady_clock::now() < end) {
      const auto shown = Search(DefaultRootWindow(display_), prefix, &found);
      if (shown && window) *window = *shown;
      if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return found;
  }

  // What the window shows now, as RGB.
  png::RgbImage Grab(::Window window) {
    XWindowAttributes attributes;
    png::RgbImage image;
    if (!XGetWindowAttributes(display_, window, &attributes)) return image;
    XImage* x =
        XGetImage(display_, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!x) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(size_t{image.width} * image.height * 3);
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t xx = 0; xx < image.width; ++xx) {
        const unsigned long p = XGetPixel(x, xx, y);
        uint8_t* out = &image.pixels[(size_t{y} * image.width + xx) * 3];
        out[0] = (p >> 16) & 0xFF;
        out[1] = (p >> 8) & 0xFF;
        out[2] = p & 0xFF;
      }
    }
    XDestroyImage(x);
    return image;
  }

  // The close button of a window manager: a WM_DELETE_WINDOW message.
  void RequestClose(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  // Whether a window manager has announced itself on the root window,
  // waiting up to `timeout` for it.
  bool WaitForWindowManager(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    for (const auto end = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
      Atom type;
      int format;
      unsigned long items, left;
      unsigned char* data = nullptr;
      const int status = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1,
                                            False, XA_WINDOW, &type, &format, &items, &left, &data);
      if (data) XFree(data);
      if (status == Success && items == 1) return true;
    }
    return false;
  }

  // The window's size now.
  std::pair<int, int> Size(::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return {0, 0};
    return {attributes.width, attributes.height};
  }

  // Resizes the window as a person dragging its border would, moving it
  // to the screen's top left so that all of it can be read back.
  void Resize(::Window window, unsigned int width, unsigned int height) {
    XMoveResizeWindow(display_, window, 0, 0, width, height);
    XSync(display_, False);
  }

  // Puts the pointer in the window's middle, so that keys typed through
  // the server go to it (there is no window manager to give it focus).
  void PointAt(::Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes)) return;
    XWarpPointer(display_, None, window, 0, 0, 0, 0, attributes.width / 2, attributes.height / 2);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }

 private:
  // With `title_found`, a title that starts with `title` matches, and is
  // kept there.
  std::optional<::Window> Search(::Window at, const std::string& title,
                                 std::optional<std::string>* title_found = nullptr) {
    char* name = nullptr;
    if (XFetchName(display_, at, &name) && name) {
      const std::string text = name;
      const bool match = title_found ? text.rfind(title, 0) == 0 : title == text;
      XFree(name);
      XWindowAttributes attributes;
      if (match && XGetWindowAttributes(display_, at, &attributes) &&
          attributes.map_state == IsViewable) {
        if (title_found) *title_found = text;
        return at;
      }
    }
    ::Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, at, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<::Window> found;
    for (unsigned int i = 0; i < count && !found; ++i)
      found = Search(children[i], title, title_found);
    if (children) XFree(children);
    return found;
  }

  Display* display_;
};

}  // namespace e2e
