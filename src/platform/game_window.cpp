#include "platform/game_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/close_signals.h"
#include "platform/cp932.h"
#include "platform/dialogs/dialog_display.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/display_wait.h"
#include "platform/input/sdl_input.h"
#include "platform/screen_size.h"
#include "platform/video/sdl_video_output.h"
#include "platform/x11/our_windows.h"

namespace {

struct GameWindow {
  HWND handle = nullptr;
  SDL_Window* window = nullptr;
  std::unique_ptr<cSdlVideoOutput> output;
  bool minimized = false;
  bool maximized = false;
  bool shown = false;  // shown, and not hidden since
  LONG style = 0;
  // The outer top-left the game last placed the window at, kept while
  // the window is shown and its renderer made (platform/x11/window_frame.h).
  POINT askedOuter{};
  bool keepsAskedOuter = false;
  // On an X server the game is active while keys reach a window of ours
  // (platform/x11/our_windows.h); elsewhere while SDL gives the game
  // window the keyboard focus.
  bool onXServer = false;
  bool active = false;
};

// Window thread only.
GameWindow* game = nullptr;
POINT lastCursorWarp{};

// The desktop a test stands in for the display's (SetStandInDesktop); none
// while its width is 0.
SDL_Rect standInDesktop{};

// The display's rectangle, or with `usable` the part of it that windows may
// cover (the panels left out); false when the display cannot tell.
bool DesktopBounds(bool usable, SDL_Rect& bounds) {
  if (standInDesktop.w > 0) {
    bounds = standInDesktop;
    return true;
  }
  return (usable ? SDL_GetDisplayUsableBounds(0, &bounds) : SDL_GetDisplayBounds(0, &bounds)) == 0;
}

SDL_Window* SdlWindowOf(HWND window) {
  return game != nullptr && window != nullptr && window == game->handle ? game->window : nullptr;
}

void Post(UINT message, WPARAM wParam, LPARAM lParam) { PostMessage(game->handle, message, wParam, lParam); }

bool HasFlag(Uint32 flag) { return (SDL_GetWindowFlags(game->window) & flag) != 0; }

void PostSize(WPARAM kind) {
  int width = 0, height = 0;
  SDL_GetWindowSize(game->window, &width, &height);
  Post(WM_SIZE, kind, MakeLParam(width, height));
}

// Posts WM_ACTIVATEAPP when keys came to a window of ours or left them.
void FollowXKeys() {
  const bool active = WindowKeysReach() != nullptr;
  if (active == game->active) return;
  game->active = active;
  Post(WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Post(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (!game->onXServer) Post(WM_ACTIVATEAPP, event.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      NoteWindowChanged(game->window);
      Post(WM_MOVE, 0, MakeLParam(event.data1, event.data2));
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      NoteWindowChanged(game->window);
      PostSize(game->minimized ? SIZE_MINIMIZED : game->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      game->minimized = true;
      PostSize(SIZE_MINIMIZED);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      game->minimized = false;
      game->maximized = true;
      PostSize(SIZE_MAXIMIZED);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      game->minimized = false;
      game->maximized = false;
      PostSize(SIZE_RESTORED);
      break;
    default:
      break;
  }
}

void TranslateEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(game->window)) {
    TranslateWindowEvent(event.window);
  } else if (event.type == SDL_KEYDOWN) {
    if (const int key = VirtualKeyOf(event.key.keysym)) Post(WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  }
}

bool IsPress(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_TEXTINPUT;
}

// A dialog on the screen is redrawn a few times a second, and the focus
// left to no window is looked for as often: the wait ends when the next of
// them is due.
void WaitForEventsOrRedraw(int timeoutMs) {
  for (const int dueMs : {DialogRedrawDueMs(), UnownedFocusLookDueMs()})
    if (dueMs >= 0 && (timeoutMs < 0 || dueMs < timeoutMs)) timeoutMs = dueMs;
  WaitForDisplayEvents(timeoutMs);
}

// Without a window manager a click gives no window the keyboard: a click on
// the game window that lacks it takes it (for the dialog on top, while one
// is shown).
bool IsClickWithoutKeyboard(const SDL_Event& event) {
  return game != nullptr && event.type == SDL_MOUSEBUTTONDOWN && event.button.windowID == SDL_GetWindowID(game->window) &&
         SDL_GetKeyboardFocus() != game->window;
}

// A dialog's events are its own; while a modal dialog runs, the game takes
// no presses. Releases always reach the key state, so that no key stays
// down for the game after a dialog took the focus. Before the game window
// exists (a message box early in the start), the dialogs take every event,
// and a close signal cancels them; its note stays for the game window.
void PumpDisplayEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_SYSWMEVENT) {
      if (NoteDisplayEvent(event) && game != nullptr) FollowXKeys();
      continue;
    }
    if (IsClickWithoutKeyboard(event)) FocusTopWindow();
    if (game != nullptr && game->output->HandleEvent(event)) continue;
    const bool forDialog = HandleDialogWindowEvent(event);
    const bool gameTakesIt = game != nullptr && !forDialog && !(IsModalDialogRunning() && IsPress(event));
    if (gameTakesIt || event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONUP) HandleInputEvent(event);
    if (gameTakesIt) TranslateEvent(event);
  }
  RefreshDialogWindows();
  LookForUnownedFocus();
  if (game == nullptr) {
    if (IsCloseSignalNoted()) CancelOpenDialogs();
  } else if (TakeCloseSignal() != 0) {
    Post(WM_CLOSE, 0, 0);
  }
}

// The frame the window manager draws around the window's client area: the
// thickness at each side, the caption in the top (platform/x11/our_windows.h).
// None without a window manager, and none for a dialog off the screen or an
// item.
RECT WindowFrame(HWND window) {
  SDL_Window* sdl = SdlWindowOf(window);
  if (sdl != nullptr) return WindowFrameOf(sdl);
  RECT frame{};
  GetDialogWindowFrame(window, &frame);
  return frame;
}

// Caption and frame metrics read off the game window's frame: the sides
// are the frame, the top less the bottom is the caption.
int GameFrameMetric(int index) {
  const RECT frame = game != nullptr ? WindowFrame(game->handle) : RECT{};
  switch (index) {
    case SM_CYCAPTION:
      return std::max(0, frame.top - frame.bottom);
    case SM_CXFRAME:
    case SM_CXDLGFRAME:
      return frame.left;
    case SM_CYFRAME:
    case SM_CYDLGFRAME:
      return frame.bottom;
    default:
      return 0;
  }
}

// The client sizes the game window's procedure allows (WM_GETMINMAXINFO,
// asked with the system's defaults): at least 1 x 1; a largest size of 0 x
// 0 when it has no client area (no desktop known).
struct ClientLimits {
  POINT smallest;
  POINT largest;
};

ClientLimits AskClientLimits(HWND window) {
  const RECT frame = WindowFrame(window);
  const int frameWidth = frame.left + frame.right;
  const int frameHeight = frame.top + frame.bottom;
  SDL_Rect desktop{};
  DesktopBounds(false, desktop);
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{frameWidth, frameHeight};
  info.ptMaxTrackSize = POINT{desktop.w + frameWidth, desktop.h + frameHeight};
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const POINT smallest{std::max(1, info.ptMinTrackSize.x - frameWidth), std::max(1, info.ptMinTrackSize.y - frameHeight)};
  const POINT largest{info.ptMaxTrackSize.x - frameWidth, info.ptMaxTrackSize.y - frameHeight};
  return ClientLimits{smallest, largest.x > 0 && largest.y > 0 ? largest : POINT{}};
}

// Keeps the game window's client area within its procedure's track sizes.
void AskTrackSizes(HWND window, SDL_Window* sdl) {
  const ClientLimits limits = AskClientLimits(window);
  if (limits.largest.x > 0) SDL_SetWindowMaximumSize(sdl, limits.largest.x, limits.largest.y);
  SDL_SetWindowMinimumSize(sdl, limits.smallest.x, limits.smallest.y);
}

// The window's client area on the screen: on an X server, where the server
// has it (platform/x11/our_windows.h).
bool ClientRectOnScreen(HWND window, RECT* rect) {
  SDL_Window* sdl = SdlWindowOf(window);
  if (sdl == nullptr) return GetDialogWindowRect(window, rect);
  *rect = WindowClientArea(sdl);
  return true;
}

// A window in a window mode goes back to the outer top-left the game asked
// for, wholly on the desktop: the window manager framed it where SDL put
// its client area, and SDL may have made it anew there for its renderer.
// Maximized and full-screen windows are the window manager's to place.
void KeepAskedOuterPlace() {
  if (!game->keepsAskedOuter || !game->shown || game->maximized || HasFlag(SDL_WINDOW_FULLSCREEN) ||
      HasFlag(SDL_WINDOW_MAXIMIZED))
    return;
  KeepWindowOuterPlace(game->window, game->askedOuter, GetDesktopRect(), HasFlag(SDL_WINDOW_RESIZABLE));
}

}  // namespace

bool OpenDisplay(const char** error) {
  // Terminate and interrupt signals are the game's own (close_signals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  PrepareDisplayOpening();
  // Without a graphics card (a virtual display, a virtual machine) the
  // renderer runs on Mesa's software driver, which starts a rasterizer
  // thread per core; each of them wakes hundreds of times a second to copy
  // one picture a frame. The window thread copies it alone, with the same
  // pixels. A setting of the player's own is kept; other drivers ignore it.
  setenv("LP_NUM_THREADS", "0", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error != nullptr) *error = SDL_GetError();
    return false;
  }
  // Where no display can be reached, SDL falls back to a driver without a
  // screen: the game would run where no one sees it, and nothing would
  // close it. Such a driver is taken only when asked for by name.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (IsHeadlessDisplay() && (asked == nullptr || *asked == '\0')) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error != nullptr) *error = "no display to open a window on";
    return false;
  }
  NoteDisplayOpened();
  SetDialogScreen(IsHeadlessDisplay() ? nullptr : &DisplayDialogScreen());
  SetThreadMessagePump({PumpDisplayEvents, WaitForEventsOrRedraw, WakeDisplayWait});
  SetCloseSignalWake(WakeDisplayWait);
  return true;
}

void CloseDisplay() {
  SetDialogScreen(nullptr);
  SetCloseSignalWake(nullptr);
  SetThreadMessagePump({});
  WatchDisplayOf(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string DisplayDriverName() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr ? driver : "";
}

HWND CreateGameWindow(WNDPROC procedure, int x, int y, int clientWidth, int clientHeight) {
  if (game != nullptr || procedure == nullptr) return nullptr;
  SDL_Window* window = SDL_CreateWindow("", x, y, clientWidth, clientHeight, SDL_WINDOW_HIDDEN);
  if (window == nullptr) return nullptr;
  game = new GameWindow;
  game->window = window;
  game->output = std::make_unique<cSdlVideoOutput>(window, clientWidth, clientHeight);
  SetVideoOutput(game->output.get());
  WatchDisplayOf(window);
  AddOurWindow(window, OurWindowKind::kGame);
  game->onXServer = IsOnXServer(window);
  game->handle = CreateWindowHandle(procedure);
  return game->handle;
}

bool HasGameWindow() { return game != nullptr; }

// Once the renderer is made the window stays as it is, and from then on
// the player places it.
bool PrepareGameWindowOutput() {
  if (game == nullptr) return true;
  if (!game->output->PrepareRenderer()) return false;
  KeepAskedOuterPlace();
  game->keepsAskedOuter = false;
  return true;
}

POINT GameScreenToDisplay(int x, int y) {
  RECT area{};
  bool fullScreen = true;  // before the window, a picture fitted to the desktop
  if (game != nullptr && ClientRectOnScreen(game->handle, &area)) {
    fullScreen = game->output->FullScreenAsked();
  } else {
    area = GetDesktopRect();
  }
  const RECT picture =
      PictureArea(area.right - area.left, area.bottom - area.top, kScreenWidth, kScreenHeight, fullScreen);
  return POINT{area.left + picture.left + x * (picture.right - picture.left) / kScreenWidth,
               area.top + picture.top + y * (picture.bottom - picture.top) / kScreenHeight};
}

void ReleaseGameWindow() {
  if (game == nullptr) return;
  SetVideoOutput(nullptr);
  game->output.reset();
  RemoveOurWindow(game->window);
  SDL_DestroyWindow(game->window);
  delete game;
  game = nullptr;
}

bool ShowWindow(HWND window, int showCommand) {
  SDL_Window* sdl = SdlWindowOf(window);
  if (sdl == nullptr) return false;
  if (showCommand == SW_HIDE) {
    SDL_HideWindow(sdl);
    NoteWindowChanged(sdl);
    game->shown = false;
    return true;
  }
  AskTrackSizes(window, sdl);
  {
    // SDL gives the window it shows the keyboard where no EWMH window
    // manager runs; keys meant for another program stay there.
    const cFocusKeptFromShow keptFocus(sdl);
    SDL_ShowWindow(sdl);
  }
  if (showCommand == SW_SHOWMAXIMIZED) {
    // SDL notes a window it maximizes as maximized itself, and no event
    // then tells of it; it follows the window manager from then on.
    SDL_MaximizeWindow(sdl);
    game->maximized = HasFlag(SDL_WINDOW_MAXIMIZED);
  }
  NoteWindowChanged(sdl);
  // Showing activates the window, as it does on Windows.
  SDL_RaiseWindow(sdl);
  // Without a screen no focus ever arrives: the shown window is active.
  if (!game->shown && IsHeadlessDisplay()) Post(WM_ACTIVATEAPP, 1, 0);
  game->shown = true;
  if (showCommand != SW_SHOWMAXIMIZED) KeepAskedOuterPlace();
  return true;
}

bool SetWindowText(HWND window, const char* title) {
  SDL_Window* sdl = SdlWindowOf(window);
  if (sdl == nullptr) return SetDialogTitle(window, title != nullptr ? title : "");
  SDL_SetWindowTitle(sdl, Cp932ToUtf8Replacing(title != nullptr ? title : "").c_str());
  return true;
}

bool GetWindowRect(HWND window, RECT* rect) {
  RECT client{};
  if (!ClientRectOnScreen(window, &client)) return false;
  const RECT frame = WindowFrame(window);
  *rect = RECT{client.left - frame.left, client.top - frame.top, client.right + frame.right, client.bottom + frame.bottom};
  return true;
}

bool SetWindowPos(HWND window, int x, int y, int width, int height) {
  const RECT frame = WindowFrame(window);
  const int clientX = x + frame.left;
  const int clientY = y + frame.top;
  const int clientWidth = std::max(0, width - frame.left - frame.right);
  const int clientHeight = std::max(0, height - frame.top - frame.bottom);
  SDL_Window* sdl = SdlWindowOf(window);
  if (sdl == nullptr) return SetDialogWindowPos(window, clientX, clientY, clientWidth, clientHeight);
  AskTrackSizes(window, sdl);
  SDL_SetWindowPosition(sdl, clientX, clientY);
  SDL_SetWindowSize(sdl, clientWidth, clientHeight);
  NoteWindowChanged(sdl);
  game->askedOuter = POINT{x, y};
  game->keepsAskedOuter = true;
  return true;
}

bool GetClientTrackSizes(HWND window, POINT* smallest, POINT* largest) {
  if (SdlWindowOf(window) == nullptr) return false;
  const ClientLimits limits = AskClientLimits(window);
  *smallest = limits.smallest;
  *largest = limits.largest;
  return true;
}

bool GetClientRect(HWND window, RECT* rect) {
  RECT client{};
  if (!ClientRectOnScreen(window, &client)) return false;
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return true;
}

bool ScreenToClient(HWND window, POINT* point) {
  RECT client{};
  if (!ClientRectOnScreen(window, &client)) return false;
  point->x -= client.left;
  point->y -= client.top;
  return true;
}

bool IsIconic(HWND window) { return SdlWindowOf(window) != nullptr && game->minimized; }

bool IsZoomed(HWND window) { return SdlWindowOf(window) != nullptr && game->maximized; }

LONG GetWindowLongA(HWND window, int index) {
  if (index != GWL_STYLE) return 0;
  if (SdlWindowOf(window) == nullptr) return static_cast<LONG>(GetDialogWindowStyle(window));
  return game->style;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  if (index != GWL_STYLE) return 0;
  SDL_Window* sdl = SdlWindowOf(window);
  if (sdl == nullptr) return static_cast<LONG>(SetDialogWindowStyle(window, static_cast<uint32_t>(value)));
  SDL_SetWindowResizable(sdl, (static_cast<uint32_t>(value) & WS_THICKFRAME) != 0 ? SDL_TRUE : SDL_FALSE);
  return std::exchange(game->style, value);
}

bool SetCursorPos(int x, int y) {
  lastCursorWarp = POINT{x, y};
  return SDL_WarpMouseGlobal(x, y) == 0;
}

POINT LastCursorWarp() { return lastCursorWarp; }

RECT GetDesktopRect() {
  SDL_Rect bounds{};
  if (!DesktopBounds(false, bounds)) return RECT{};
  return RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

int GetSystemMetrics(int index) {
  SDL_Rect bounds{};
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
      if (!DesktopBounds(false, bounds)) return 0;
      return index == SM_CXSCREEN ? bounds.w : bounds.h;
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN:
      if (!DesktopBounds(true, bounds)) return 0;
      return index == SM_CXFULLSCREEN ? bounds.w : bounds.h;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return kScrollBarThickness;
    default:
      return GameFrameMetric(index);
  }
}

void SetStandInDesktop(int width, int height) { standInDesktop = SDL_Rect{0, 0, width, height}; }
