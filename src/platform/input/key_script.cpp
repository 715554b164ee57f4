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
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<int> ParseKey(std::string_view key) {
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
    return std::toupper(static_cast<unsigned char>(key[0]));
  for (const NamedKey& named : kNamedKeys)
    if (named.name == key) return named.vKey;
  const std::optional<int> code =
      key.starts_with("0x") ? ParseNumber(key.substr(2), 16) : ParseNumber(key, 10);
  if (!code || *code < 1 || *code > 255) return std::nullopt;
  return code;
}

std::optional<cKeyScript::Change> ParseChange(std::string_view word) {
  const size_t colon = word.find(':');
  if (colon == std::string_view::npos || colon + 2 > word.size()) return std::nullopt;
  const std::optional<int> ms = ParseNumber(word.substr(0, colon), 10);
  const char sign = word[colon + 1];
  const std::optional<int> vKey = ParseKey(word.substr(colon + 2));
  if (!ms || *ms < 0 || (sign != '+' && sign != '-') || !vKey) return std::nullopt;
  return cKeyScript::Change{static_cast<DWORD>(*ms), *vKey, sign == '+'};
}

std::unique_ptr<cKeyScript> runningScript;
cInputSource* sourceBeforeScript = nullptr;

}  // namespace

std::optional<std::vector<cKeyScript::Change>> cKeyScript::Parse(std::string_view script) {
  std::vector<Change> changes;
  size_t at = 0;
  while (at < script.size()) {
    if (script[at] == ' ' || script[at] == '\t' || script[at] == '\n') {
      ++at;
      continue;
    }
    const size_t end = std::min(script.find_first_of(" \t\n", at), script.size());
    const std::optional<Change> change = ParseChange(script.substr(at, end - at));
    if (!change) return std::nullopt;
    changes.push_back(*change);
    at = end;
  }
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.ms < b.ms; });
  return changes;
}

cKeyScript::cKeyScript(std::vector<Change> changes) : changes_(std::move(changes)), start_(timeGetTime()) {}

bool cKeyScript::HeldAt(int vKey, DWORD ms) const {
  bool held = false;
  for (const Change& change : changes_) {
    if (change.ms > ms) break;
    if (change.vKey == vKey) held = change.down;
  }
  return held;
}

bool cKeyScript::IsKeyDown(int vKey) {
  return HeldAt(vKey, timeGetTime() - start_) || DeviceInputSource().IsKeyDown(vKey);
}

std::optional<JoyReading> cKeyScript::ReadJoystick(UINT id) { return DeviceInputSource().ReadJoystick(id); }

void StartKeyScript() {
  StopKeyScript();
  const char* script = std::getenv(kKeyScriptVariable);
  if (script == nullptr) return;
  std::optional<std::vector<cKeyScript::Change>> changes = cKeyScript::Parse(script);
  if (!changes) {
    std::fprintf(stderr, "%s: a key change cannot be read; the script does not run\n", kKeyScriptVariable);
    return;
  }
  runningScript = std::make_unique<cKeyScript>(std::move(*changes));
  sourceBeforeScript = SetInputSource(runningScript.get());
}

void StopKeyScript() {
  if (!runningScript) return;
  SetInputSource(sourceBeforeScript);
  runningScript.reset();
}
