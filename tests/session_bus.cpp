// Where no session bus is named (a CI machine, a bare X server), libdbus,
// which SDL asks for the session bus as it opens its video, forks to
// launch one. The sanitizer's allocator is not safe in a child forked
// while another thread allocates (the game's font loader does, as the
// display opens): the child then waits for ever on the allocator's lock,
// and the game on the child. A bus address that names no bus makes the
// ask fail at once, as on a desktop without a bus. It is set before any
// test runs, for the test program and every program a test starts.

#include <cstdlib>

namespace {

[[maybe_unused]] const bool kNoSessionBusLaunched = [] {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-tests-bus", 0);
  return true;
}();

}  // namespace
