/*
 * Parses a text of timed key changes and plays it as an input source layered over the devices.
 * StartKeyScript reads the variable, has Parse build a time-ordered list and installs the
 * resulting cKeyScript; key queries then replay that list up to the current time. A script in
 * frames advances only through KeyScriptNextFrame, which also reports the end, while one in
 * milliseconds follows timeGetTime.
 */
#include "platform/input/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/input/keyboard.h"
#include "platform/input/sdl_input.h"

namespace {

struct NamedKey {
  std::string_view name;
  int vKey;
};
constexpr NamedKey kNamedKeys[] = {{"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},   {"UP", VK_UP},
                                   {"DOWN", VK_DOWN},   {"SPACE", VK_SPACE},   {"RETURN", VK_RETURN},
                                   {"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL}};

std::optional<int> ParseNumber(std::string_view text, int base) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character it cannot use, so the end check is what rejects "12x".
  // A number too large for int comes back as an error and is rejected too.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<int> ParseKey(std::string_view key) {
  // A single digit is the key with that digit, not a code: "5" gives 53 ('5'), while "0x5" or "05"
  // gives code 5. The casts keep a negative char out of the ctype calls, where it would be
  // undefined.
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
    return std::toupper(static_cast<unsigned char>(key[0]));
  for (const NamedKey& named : kNamedKeys)
    if (named.name == key) return named.vKey;
  const std::optional<int> code =
      key.starts_with("0x") ? ParseNumber(key.substr(2), 16) : ParseNumber(key, 10);
  if (!code || *code < 1 || *code > 255) return std::nullopt;
  return code;
}

// One word of a script: a key change, or the end (no key).
struct TimedWord {
  cKeyScript::Clock clock;
  cKeyScript::Change change;
  bool end;
};

std::optional<TimedWord> ParseWord(std::string_view word) {
  const size_t colon = word.find(':');
  // At least one character must follow the colon, because word[colon + 1] is read below. "5:" has
  // size 2 and its colon at 1, and 3 > 2 rejects it.
  if (colon == std::string_view::npos || colon + 2 > word.size()) return std::nullopt;
  std::string_view time = word.substr(0, colon);
  const bool inFrames = time.ends_with('f');
  if (inFrames) time.remove_suffix(1);
  const std::optional<int> at = ParseNumber(time, 10);
  if (!at || *at < 0) return std::nullopt;
  const cKeyScript::Clock clock = inFrames ? cKeyScript::Clock::kFrames : cKeyScript::Clock::kMilliseconds;
  if (word.substr(colon + 1) == "end") return TimedWord{clock, {static_cast<DWORD>(*at), 0, false}, true};
  const char sign = word[colon + 1];
  const std::optional<int> vKey = ParseKey(word.substr(colon + 2));
  if ((sign != '+' && sign != '-') || !vKey) return std::nullopt;
  // "30f:+Z" arrives here as the frame clock, at 30, vKey 90 ('Z') and down true.
  return TimedWord{clock, {static_cast<DWORD>(*at), *vKey, sign == '+'}, false};
}

// Owns the running script; the installed source pointer and sourceBeforeScript own nothing.
std::unique_ptr<cKeyScript> runningScript;
cInputSource* sourceBeforeScript = nullptr;

}  // namespace

std::optional<cKeyScript::Script> cKeyScript::Parse(std::string_view text) {
  Script script;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t' || text[at] == '\n') {
      ++at;
      continue;
    }
    const size_t end = std::min(text.find_first_of(" \t\n", at), text.size());
    const std::optional<TimedWord> timed = ParseWord(text.substr(at, end - at));
    // The first word sets the clock that the later ones must match. An end counts as a first word
    // too, though it adds no change.
    const bool firstWord = script.changes.empty() && !script.end;
    if (!timed || (!firstWord && timed->clock != script.clock) || (timed->end && script.end)) return std::nullopt;
    script.clock = timed->clock;
    if (timed->end)
      script.end = timed->change.at;
    else
      script.changes.push_back(timed->change);
    at = end;
  }
  // Stable, so changes at the same time keep their written order and the last one wins: "100:+Z
  // 100:-Z" leaves Z up.
  std::stable_sort(script.changes.begin(), script.changes.end(),
                   [](const Change& a, const Change& b) { return a.at < b.at; });
  return script;
}

cKeyScript::cKeyScript(Script script) : script_(std::move(script)), start_(timeGetTime()) {}

bool cKeyScript::HeldAt(int vKey, DWORD at) const {
  bool held = false;
  for (const Change& change : script_.changes) {
    // Relies on the list being sorted. A change counts from its own time on: with +Z at 500 and -Z
    // at 800, Z is held from 500 through 799.
    if (change.at > at) break;
    if (change.vKey == vKey) held = change.down;
  }
  return held;
}

DWORD cKeyScript::Now() const { return script_.clock == Clock::kFrames ? frame_.load() : timeGetTime() - start_; }

// The exchange comes last, so asking before the end does not use up the single true answer.
bool cKeyScript::TakeEnd() { return script_.end && Now() >= *script_.end && !endTaken_.exchange(true); }

bool cKeyScript::IsKeyDown(int vKey) { return HeldAt(vKey, Now()) || DeviceInputSource().IsKeyDown(vKey); }

std::optional<JoyReading> cKeyScript::ReadJoystick(UINT id) { return DeviceInputSource().ReadJoystick(id); }

std::optional<POINT> cKeyScript::CursorPos() { return DeviceInputSource().CursorPos(); }

void StartKeyScript() {
  // Removes a running script first, so that the source saved below is not the script about to be
  // replaced.
  StopKeyScript();
  const char* script = std::getenv(kKeyScriptVariable);
  if (script == nullptr) return;
  std::optional<cKeyScript::Script> parsed = cKeyScript::Parse(script);
  if (!parsed) {
    std::fprintf(stderr, "%s: a key change cannot be read, or the script counts in both milliseconds and frames; it does not run\n", kKeyScriptVariable);
    return;
  }
  runningScript = std::make_unique<cKeyScript>(std::move(*parsed));
  sourceBeforeScript = SetInputSource(runningScript.get());
}

void StopKeyScript() {
  if (!runningScript) return;
  SetInputSource(sourceBeforeScript);
  runningScript.reset();
}

bool KeyScriptNextFrame() {
  if (!runningScript) return false;
  // The frame moves on before the end is tested: the count starts at 0, so the 30th call makes it
  // 30 and "30f:end" is reported in that same call.
  runningScript->NextFrame();
  return runningScript->TakeEnd();
}
