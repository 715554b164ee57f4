/*
 * Rewrites path strings between relative and absolute form, edits the ending of file names, and
 * admits paths that come from outside. The two conversions split a path into views of its names,
 * compare or reduce those, and build a new string that replaces the caller's only once its length
 * has passed. The extension routines all rest on one search for the dot, so they agree on what an
 * extension is. No state is kept here; the current directory is read anew for each conversion that
 * needs it.
 */
#include "support/paths.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/cp932.h"
#include "platform/host_path.h"
#include "support/message_box.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The non-empty names of a path, as views into it.
std::vector<std::string_view> SplitNames(std::string_view path) {
  std::vector<std::string_view> names;
  // Runs while start <= size, so a path ending in a separator gets one last round with an empty
  // piece. Empty pieces are dropped, so "\a\\b\" gives just "a" and "b".
  for (size_t start = 0; start <= path.size();) {
    size_t end = FindStoredSeparator(path, start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Asks where the last name starts rather than looking at the last byte, which may be the second
// half of a double-byte character.
bool EndsWithSeparator(std::string_view path) { return !path.empty() && StoredNameStart(path) == path.size(); }

// Position of the dot that starts the extension of the last name; npos
// when that name has none.
size_t ExtensionDot(std::string_view name) {
  const size_t dot = name.rfind('.');  // '.' is never part of a double-byte character
  // A dot before the last name belongs to a folder. A dot that opens the name does count: in
  // ".cfg" the extension starts at 0, and stripping it leaves "".
  return dot != std::string_view::npos && dot >= StoredNameStart(name) ? dot : std::string_view::npos;
}

// `target` (an absolute path from the root) relative to the folder
// `folder`; nullopt when the two have no root in common.
std::optional<std::string> RelativeStoredPath(std::string_view folder, std::string_view target) {
  // Exactly one leading separator is required; two of them, or a drive letter, end here.
  const bool fromRoot = target.size() >= 1 && IsSeparator(target[0]) && (target.size() == 1 || !IsSeparator(target[1]));
  if (!fromRoot) return std::nullopt;
  const std::vector<std::string_view> from = SplitNames(folder);
  const std::vector<std::string_view> to = SplitNames(target);
  size_t common = 0;
  while (common < from.size() && common < to.size() && SameStoredName(from[common], to[common])) ++common;
  // The first step is written here, so the loop starts one name later. From "\a\b\c" to "\a\x" one
  // name is common: "..", then "\.." for the last folder, then "\x".
  std::string relative = common == from.size() ? "." : "..";
  for (size_t i = common + 1; i < from.size(); ++i) relative += "\\..";
  if (common < to.size()) {
    relative += '\\';
    // The names are views into target, so the pointer difference is an offset in it. Copying the
    // tail whole keeps its own separators, a trailing one included.
    relative += target.substr(static_cast<size_t>(to[common].data() - target.data()));
  }
  return relative;
}

// "\a\.\b\..\c\" gives "\a\c\": "." dropped, ".." taking the name before it
// away (never past the root), a trailing separator kept.
std::string NormalizeAbsolutePath(std::string_view absolute) {
  std::vector<std::string_view> kept;
  for (const std::string_view name : SplitNames(absolute)) {
    if (name == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (name != ".") {
      kept.push_back(name);
    }
  }
  std::string normal;
  for (const std::string_view name : kept) {
    normal += '\\';
    normal += name;
  }
  // When ".." has removed every name, as in "\a\..", the root itself is left.
  if (normal.empty() || EndsWithSeparator(absolute)) normal += '\\';
  return normal;
}

bool IsThreeDigits(std::string_view text) {
  return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int AbsToRelPath(std::string& path) {
  if (!IsAbsoluteStoredPath(path)) return 1;
  const std::optional<std::string> current = StoredCurrentDirectory();
  if (!current) return 0;
  const std::optional<std::string> relative = RelativeStoredPath(*current, path);
  if (!relative || relative->size() > kMaxStoredPath) return 0;
  path = *relative;
  return 1;
}

int RelToAbsPath(std::string& path) {
  if (IsAbsoluteStoredPath(path)) return 1;
  const std::optional<std::string> current = StoredCurrentDirectory();
  if (!current) return 0;
  // A current directory that already ends in a separator does no harm, as the doubled one is
  // dropped in the split. The limit below applies to the reduced path, so a long one with many
  // ".." may still fit.
  std::string absolute = NormalizeAbsolutePath(*current + '\\' + path);
  if (absolute.size() > kMaxStoredPath) return 0;
  path = std::move(absolute);
  return 1;
}

void StripDirectory(std::string& path) { path.erase(0, StoredNameStart(path)); }

int ChangeExtension(std::string& out, std::string_view name, const char* ext) {
  // Works on a copy and assigns out last, because name may be a view of out.
  std::string changed(name);
  const size_t dot = ExtensionDot(changed);
  if (dot != std::string::npos) {
    if (ext != nullptr)
      changed.replace(dot + 1, std::string::npos, ext);
    else
      changed.resize(dot);
  }
  out = std::move(changed);
  return dot != std::string::npos ? 1 : 0;
}

int StripExtension(std::string& name) {
  const size_t dot = ExtensionDot(name);
  if (dot == std::string::npos) return 0;
  name.resize(dot);
  return 1;
}

int GetExtension(std::string& out, std::string_view name) {
  const size_t dot = ExtensionDot(name);
  if (dot == std::string_view::npos) return 0;
  // A name ending in its dot succeeds with an empty extension.
  out = name.substr(dot + 1);
  return 1;
}

int InsertNumberSuffix(std::string& out, std::string_view name, int a, int b) {
  std::string numbered(name);
  const size_t dot = ExtensionDot(numbered);
  if (dot != std::string::npos) numbered.insert(dot, {'_', static_cast<char>('0' + a), static_cast<char>('0' + b)});
  out = std::move(numbered);
  return dot != std::string::npos ? 1 : 0;
}

int FindLastNumberedFile(std::string& out, std::string_view name, const char* ext) {
  std::string base;
  ChangeExtension(base, name, ext);
  const size_t nameStart = StoredNameStart(base);
  // The folder keeps its trailing separator; a bare name is looked up in the current directory.
  const std::string folder = nameStart > 0 ? base.substr(0, nameStart) : ".";
  const std::string prefix = base.substr(nameStart) + '_';
  // One listing of the folder answers what probing _999 down to _000 would.
  std::string highest;
  for (const std::string& entry : ListStoredFolder(folder)) {
    if (entry.size() != prefix.size() + 3) continue;
    const std::string digits = entry.substr(prefix.size());
    // With three digits on both sides, string order is number order: "099" < "100". The empty
    // start value is below "000", so that file counts too.
    if (IsThreeDigits(digits) && digits > highest && SameStoredName(entry.substr(0, prefix.size()), prefix))
      highest = digits;
  }
  if (highest.empty()) return 0;
  out = base + '_' + highest;
  return 1;
}

int AcceptHostPath(const char* hostPath, std::string& stored) {
  if (std::optional<std::string> converted = StoredPathFromHost(hostPath)) {
    // Must come before the move, which gives the text away.
    AllowUserPath(*converted);
    stored = std::move(*converted);
    return 1;
  }
  // The conversion has just failed, so the box shows the name with substitutes for what Shift-JIS
  // lacks.
  ReportRefusedFileName(Utf8ToCp932Replacing(hostPath).c_str());
  return 0;
}

void ReportRefusedFileName(const char* name) {
  ErrorBoxPrintf("ファイル名 %s は、使えない文字を含んでいるか長すぎるため扱えません！", name);
}
