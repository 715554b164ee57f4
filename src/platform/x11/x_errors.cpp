#include "platform/x11/x_errors.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process_end.h"
#include "platform/x11/xlib_calls.h"

namespace {

std::atomic<XErrorReportRoutine> reportRoutine{nullptr};

void Report(const std::string& line) {
  if (const XErrorReportRoutine routine = reportRoutine.load()) routine(line.c_str());
}

}  // namespace

void SetXErrorReport(XErrorReportRoutine routine) { reportRoutine.store(routine); }

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib's functions, as the handlers were set with them.
std::atomic<const XlibCalls*> handlersXlib{nullptr};

// The texts Xlib keeps for an error code and a core request ("BadWindow
// (invalid Window parameter)", "X_TranslateCoords"); read from its own
// tables, they make no request of the server, as a handler must not.
std::string ErrorText(Display* display, const XlibCalls& xlib, int code) {
  char text[160] = "";
  xlib.getErrorText(display, code, text, sizeof text);
  return text;
}

std::string RequestText(Display* display, const XlibCalls& xlib, int major, int minor) {
  char name[80] = "";
  xlib.getErrorDatabaseText(display, "XRequest", std::to_string(major).c_str(), "", name, sizeof name);
  std::string text = "request " + std::to_string(major);
  if (name[0] != '\0') return text + " (" + name + ")";
  return text + "." + std::to_string(minor);
}

// The display is gone with the server: the game cannot go on. Xlib would
// end the process when this returns, through the exit handlers, while the
// game's threads still run; it ends here, said, running none.
int HandleLostDisplay(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  const std::string line = std::string("the X display ") + (name != nullptr ? name : "") +
                           " went away (its server ended or the connection to it broke); the game ends";
  Report(line);
  std::fprintf(stderr, "korvane4: %s\n", line.c_str());
  EndProcessAtOnce(1);
}

// The process's handler of X errors: a trap of the calling thread on the
// error's display takes it (cXErrorTrap), else the report routine gets its
// line. It returns, as Xlib asks of a handler that lets the program go on.
int HandleXError(Display* display, XErrorEvent* error) {
  if (TakeTrappedXError(display, error->error_code)) return 0;
  const XlibCalls* xlib = handlersXlib.load();
  if (xlib == nullptr) return 0;
  char resource[24];
  std::snprintf(resource, sizeof resource, "0x%lx", error->resourceid);
  Report("X error: " + ErrorText(display, *xlib, error->error_code) + " of " +
         RequestText(display, *xlib, error->request_code, error->minor_code) + " on " + resource +
         "; the game goes on");
  return 0;
}

}  // namespace

// SDL sets a handler of its own when it opens its display, which hands
// the errors on to the one it found, and puts that one back when it closes
// the display: so ours is set before every opening.
void CatchXErrors() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  const XlibCalls* xlib = LoadXlib();
  if (xlib == nullptr) return;
  if (handlersXlib.exchange(xlib) == nullptr) xlib->initThreads();  // Xlib's first call, as SDL makes it
  xlib->setErrorHandler(HandleXError);
  xlib->setIOErrorHandler(HandleLostDisplay);
}

#else

void CatchXErrors() {}

#endif
