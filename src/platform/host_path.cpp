#include "platform/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/cp932.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool IsNetworkPath(std::string_view path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

// The small letter Windows takes as equal to `c`, for the capitals that
// Shift-JIS holds: ASCII, Greek, Cyrillic, Roman numerals and full-width
// Latin. Every other character is its own.
char32_t FoldLetter(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'Α' && c <= U'Ω' && c != 0x03A2) || (c >= U'А' && c <= U'Я') ||
      (c >= U'Ａ' && c <= U'Ｚ'))
    return c + 0x20;
  if (c == U'Ё') return U'ё';
  if (c >= 0x2160 && c <= 0x216F) return c + 0x10;  // Roman numerals
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Folds the capitals of a UTF-8 text to small letters (FoldLetter). Every
// letter that folds is two or three bytes long; anything else is copied.
std::string FoldCase(std::string_view utf8) {
  std::string folded;
  folded.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i + k])); };
    const char32_t lead = byte(0);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, utf8.size() - i);
    char32_t c = lead;
    if (length == 2) c = (lead & 0x1F) << 6 | (byte(1) & 0x3F);
    if (length == 3) c = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    const char32_t letter = length <= 3 ? FoldLetter(c) : c;
    if (letter != c)
      AppendUtf8(folded, letter);
    else
      folded.append(utf8.substr(i, length));
    i += length;
  }
  return folded;
}

// One name of a stored path, ready to be looked up.
struct StoredName {
  explicit StoredName(std::string_view name) : raw(name), utf8(Cp932ToUtf8(name)) {
    // A name that is not Shift-JIS can only match itself.
    key = utf8 ? FoldCase(*utf8) : raw;
  }
  // The spelling tried first and used for new entries.
  const std::string& Preferred() const { return utf8 ? *utf8 : raw; }

  std::string raw;                  // Shift-JIS, as stored
  std::optional<std::string> utf8;  // its UTF-8 form
  std::string key;                  // shared by names equal but for case
};

// A stored path taken apart: where it starts and the names below that.
struct ParsedPath {
  bool fromRoot = false;
  int parentSteps = 0;  // leading ".." above the current directory
  std::vector<StoredName> names;
};

void AddName(ParsedPath& parsed, std::string_view name) {
  if (name == "..") {
    if (!parsed.names.empty())
      parsed.names.pop_back();
    else if (!parsed.fromRoot)
      ++parsed.parentSteps;
    return;
  }
  // Neither byte can end a Shift-JIS character, so trimming bytes is safe.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  if (!name.empty()) parsed.names.emplace_back(name);
}

std::optional<ParsedPath> ParseStoredPath(std::string_view path) {
  if (path.empty() || HasDriveLetter(path) || IsNetworkPath(path)) return std::nullopt;
  // A NUL would end the host path early and name another file.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  ParsedPath parsed;
  parsed.fromRoot = IsSeparator(path[0]);
  for (size_t start = 0; start <= path.size();) {
    size_t end = FindStoredSeparator(path, start);
    if (end == std::string_view::npos) end = path.size();
    AddName(parsed, path.substr(start, end - start));
    start = end + 1;
  }
  return parsed;
}

void AppendHostName(std::string& host, std::string_view name) {
  if (!host.empty() && host.back() != '/') host += '/';
  host += name;
}

// The host path of the folder a parsed path starts from, as the caller
// will see it: "/", "..", "../.." or "" (the current directory).
std::string HostStart(const ParsedPath& parsed) {
  std::string host = parsed.fromRoot ? "/" : "";
  for (int i = 0; i < parsed.parentSteps; ++i) AppendHostName(host, "..");
  return host;
}

std::string FinishHostPath(std::string host) { return host.empty() ? "." : host; }

// The same folder as an absolute path, the key of the listing cache; empty
// when the current directory cannot be read.
std::string AbsoluteStart(const ParsedPath& parsed) {
  std::string dir = "/";
  if (!parsed.fromRoot) {
    std::error_code error;
    dir = std::filesystem::current_path(error).string();
    if (error) return {};
  }
  for (int i = 0; i < parsed.parentSteps && dir != "/"; ++i) {
    const size_t slash = dir.find_last_of('/');
    dir.resize(slash == 0 ? 1 : slash);
  }
  return dir;
}

bool EntryExists(const std::string& hostPath) {
  struct stat info;
  return ::lstat(hostPath.c_str(), &info) == 0;
}

// ---- Folder listings

// The entries of one folder by the key of their names; each list is sorted
// so that the choice among equal keys does not depend on the disk's order.
struct Listing {
  std::unordered_map<std::string, std::vector<std::string>> byKey;
};
using ListingPtr = std::shared_ptr<const Listing>;

void AddEntry(Listing& listing, const std::string& name) {
  std::string utf8Key, sjisKey;
  if (IsUtf8(name)) utf8Key = FoldCase(name);
  // A name on disk may be raw Shift-JIS, even one that also reads as UTF-8.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    if (auto utf8 = Cp932ToUtf8(name)) sjisKey = FoldCase(*utf8);
  if (utf8Key.empty() && sjisKey.empty()) utf8Key = name;
  if (!utf8Key.empty()) listing.byKey[utf8Key].push_back(name);
  if (!sjisKey.empty() && sjisKey != utf8Key) listing.byKey[sjisKey].push_back(name);
}

ListingPtr ReadListing(const std::string& dir) {
  DIR* handle = ::opendir(dir.c_str());
  if (handle == nullptr) return nullptr;
  auto listing = std::make_shared<Listing>();
  while (const dirent* entry = ::readdir(handle)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") AddEntry(*listing, name);
  }
  ::closedir(handle);
  for (auto& [key, names] : listing->byKey) std::sort(names.begin(), names.end());
  return listing;
}

// Listings of the folders paths went through, by absolute host path. Files
// may come and go behind the cache's back, so a miss reads the folder again
// and a hit is checked on disk before it is handed out.
class ListingCache {
 public:
  // The listing of `dir`, read from disk when `fresh` or not yet cached.
  // `readNow` tells whether it was. nullptr when the folder cannot be read.
  ListingPtr Get(const std::string& dir, bool fresh, bool& readNow) {
    std::lock_guard lock(mutex_);
    if (!fresh) {
      const auto it = listings_.find(dir);
      if (it != listings_.end()) {
        readNow = false;
        return it->second;
      }
    }
    readNow = true;
    ListingPtr listing = ReadListing(dir);
    if (listings_.size() >= kMaxFolders) listings_.clear();
    if (listing)
      listings_[dir] = listing;
    else
      listings_.erase(dir);
    return listing;
  }

 private:
  static constexpr size_t kMaxFolders = 1024;
  std::mutex mutex_;
  std::unordered_map<std::string, ListingPtr> listings_;
};

// Never destroyed, as a thread left running at exit may still open files.
ListingCache& Listings() {
  static ListingCache* cache = new ListingCache;
  return *cache;
}

// The entry that `name` matches: the exact UTF-8 or Shift-JIS spelling
// first, else the first of the names equal but for case.
std::optional<std::string> MatchEntry(const Listing& listing, const StoredName& name) {
  const auto it = listing.byKey.find(name.key);
  if (it == listing.byKey.end()) return std::nullopt;
  const std::vector<std::string>& candidates = it->second;
  for (const std::string* exact : {&name.Preferred(), &name.raw})
    if (std::find(candidates.begin(), candidates.end(), *exact) != candidates.end()) return *exact;
  return candidates.front();
}

enum class LookupStatus { kFound, kMissing, kUnreadable };

struct Lookup {
  LookupStatus status;
  std::string entry;
};

Lookup FindEntry(const std::string& dir, const StoredName& name, bool fresh) {
  bool readNow = false;
  ListingPtr listing = Listings().Get(dir, fresh, readNow);
  if (!listing) return {LookupStatus::kUnreadable, {}};
  std::optional<std::string> entry = MatchEntry(*listing, name);
  if (!entry && !readNow) {
    listing = Listings().Get(dir, true, readNow);
    if (!listing) return {LookupStatus::kUnreadable, {}};
    entry = MatchEntry(*listing, name);
  }
  if (!entry) return {LookupStatus::kMissing, {}};
  return {LookupStatus::kFound, std::move(*entry)};
}

// ---- Resolution

enum class Purpose { kRead, kWrite };

enum class WalkStatus {
  kExisting,  // every name matched an entry
  kNew,       // all but the last matched; the last is to be created
  kMissing,
  kStale,  // a cached listing led astray; walk again from disk
};

struct Walk {
  WalkStatus status;
  std::string hostPath;
};

Walk WalkNames(const ParsedPath& parsed, Purpose purpose, bool fresh) {
  std::string host = HostStart(parsed);
  std::string dir = AbsoluteStart(parsed);
  if (dir.empty()) return {WalkStatus::kMissing, {}};
  for (size_t i = 0; i < parsed.names.size(); ++i) {
    const StoredName& name = parsed.names[i];
    const bool last = i + 1 == parsed.names.size();
    const Lookup lookup = FindEntry(dir, name, fresh);
    if (lookup.status == LookupStatus::kUnreadable)
      return {i > 0 && !fresh ? WalkStatus::kStale : WalkStatus::kMissing, {}};
    if (lookup.status == LookupStatus::kMissing) {
      if (!last || purpose != Purpose::kWrite || !name.utf8) return {WalkStatus::kMissing, {}};
      AppendHostName(host, *name.utf8);
      return {WalkStatus::kNew, host};
    }
    AppendHostName(host, lookup.entry);
    AppendHostName(dir, lookup.entry);
  }
  return {WalkStatus::kExisting, FinishHostPath(host)};
}

// The path spelled exactly as asked; when it exists, it is the answer,
// since the exact spelling wins at every step.
std::string ExactHostPath(const ParsedPath& parsed) {
  std::string host = HostStart(parsed);
  for (const StoredName& name : parsed.names) AppendHostName(host, name.Preferred());
  return FinishHostPath(host);
}

// The host path a parsed path names on disk, wherever that is.
std::string Locate(const ParsedPath& parsed, Purpose purpose) {
  std::string exact = ExactHostPath(parsed);
  if (EntryExists(exact)) return exact;
  for (const bool fresh : {false, true}) {
    Walk walk = WalkNames(parsed, purpose, fresh);
    switch (walk.status) {
      case WalkStatus::kMissing:
        return {};
      case WalkStatus::kNew:
        return walk.hostPath;
      case WalkStatus::kExisting:
        if (fresh || EntryExists(walk.hostPath)) return walk.hostPath;
        break;
      case WalkStatus::kStale:
        break;
    }
  }
  return {};
}

bool IsFolder(const std::string& hostPath) {
  struct stat info;
  return !hostPath.empty() && ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Stored form of one host name; nullopt when it has none.
std::optional<std::string> StoredNameFromHost(std::string_view name) {
  std::optional<std::string> stored;
  if (IsUtf8(name))
    stored = Utf8ToCp932(name);
  else if (Cp932ToUtf8(name))
    stored = std::string(name);  // a raw Shift-JIS name on disk
  if (stored && FindStoredSeparator(*stored) != std::string::npos) return std::nullopt;
  return stored;
}

// ---- Where a path may lead

// A place on disk by the keys of its names from the root, so that places
// compare as stored names do (without regard to case).
using Place = std::vector<std::string>;

Place HostPlace(std::string_view absoluteHostPath) {
  Place place;
  for (size_t start = 0; start < absoluteHostPath.size();) {
    size_t end = absoluteHostPath.find('/', start);
    if (end == std::string_view::npos) end = absoluteHostPath.size();
    const std::string_view name = absoluteHostPath.substr(start, end - start);
    if (!name.empty()) {
      const std::optional<std::string> stored = StoredNameFromHost(name);
      place.push_back(stored ? StoredName(*stored).key : std::string(name));
    }
    start = end + 1;
  }
  return place;
}

bool IsWithin(const Place& place, const Place& folder) {
  return place.size() >= folder.size() && std::equal(folder.begin(), folder.end(), place.begin());
}

// Where a parsed path lands, taken by name as Windows does ("a\..\b" is
// "b"), seen from the current directory `current`.
Place LandingPlace(const ParsedPath& parsed, const Place& current) {
  Place place = parsed.fromRoot ? Place{} : current;
  place.resize(place.size() - std::min(place.size(), static_cast<size_t>(parsed.parentSteps)));
  for (const StoredName& name : parsed.names) place.push_back(name.key);
  return place;
}

std::optional<std::string> CurrentHostDirectory() {
  std::error_code error;
  std::string current = std::filesystem::current_path(error).string();
  if (error) return std::nullopt;
  return current;
}

// The folders the user named, with the real place of each (links
// resolved). A short list: the oldest goes when it is full.
class UserFolderList {
 public:
  void Add(Place place, std::string realPath) {
    std::lock_guard lock(mutex_);
    if (folders_.size() >= kMaxFolders) folders_.erase(folders_.begin());
    folders_.push_back({std::move(place), std::move(realPath)});
  }
  // The real place of a named folder that is `place` or holds it directly.
  std::optional<std::string> Holding(const Place& place) const {
    std::lock_guard lock(mutex_);
    for (const Folder& folder : folders_)
      if (IsWithin(place, folder.place) && place.size() <= folder.place.size() + 1) return folder.realPath;
    return std::nullopt;
  }

 private:
  struct Folder {
    Place place;
    std::string realPath;
  };
  static constexpr size_t kMaxFolders = 16;
  mutable std::mutex mutex_;
  std::vector<Folder> folders_;
};

// Never destroyed, as a thread left running at exit may still open files.
UserFolderList& UserFolders() {
  static UserFolderList* folders = new UserFolderList;
  return *folders;
}

// The folder a parsed path may lead into: "." for the project folder, the
// real place of a folder the user named, nullopt when it leads outside both.
std::optional<std::string> LandingFolder(const ParsedPath& parsed) {
  if (!parsed.fromRoot && parsed.parentSteps == 0) return ".";
  const std::optional<std::string> current = CurrentHostDirectory();
  if (!current) return std::nullopt;
  const Place project = HostPlace(*current);
  const Place place = LandingPlace(parsed, project);
  if (IsWithin(place, project)) return ".";
  return UserFolders().Holding(place);
}

// True when the folder `hostFolder` really lies inside `landing`, once
// every link on the way is followed.
bool LeadsInside(const std::string& hostFolder, const std::string& landing) {
  std::error_code error;
  const std::string real = std::filesystem::canonical(hostFolder, error).string();
  if (error) return false;
  const std::string root = std::filesystem::canonical(landing, error).string();
  if (error) return false;
  if (root == "/" || real == root) return true;
  return real.size() > root.size() && real.starts_with(root) && real[root.size()] == '/';
}

std::string HostFolderOf(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// A write goes nowhere a link would take it outside: neither the folder
// that holds the target nor a folder in the target's place may lead out.
bool WriteStaysInside(const std::string& hostPath, const std::string& landing) {
  return LeadsInside(HostFolderOf(hostPath), landing) && (!IsFolder(hostPath) || LeadsInside(hostPath, landing));
}

std::atomic<PathRefusalReporter> refusalReporter{nullptr};

void ReportRefusal(std::string_view storedPath, PathRefusal reason) {
  if (const PathRefusalReporter reporter = refusalReporter.load()) reporter(storedPath, reason);
}

std::string Resolve(std::string_view storedPath, Purpose purpose) {
  const std::optional<ParsedPath> parsed = ParseStoredPath(storedPath);
  if (!parsed) {
    if (HasDriveLetter(storedPath) || IsNetworkPath(storedPath)) ReportRefusal(storedPath, PathRefusal::kOutside);
    return {};
  }
  const std::optional<std::string> landing = LandingFolder(*parsed);
  if (!landing) {
    ReportRefusal(storedPath, PathRefusal::kOutside);
    return {};
  }
  std::string host = Locate(*parsed, purpose);
  if (purpose == Purpose::kWrite && !host.empty() && !WriteStaysInside(host, *landing)) {
    ReportRefusal(storedPath, PathRefusal::kLinkLeadsOutside);
    return {};
  }
  return host;
}

std::optional<std::string> StoredPathFromHostUnlimited(std::string_view hostPath) {
  // A name may end in 0x5C (the second byte of "表"), so whether a
  // separator is due is tracked, never read off the last byte.
  std::string stored = !hostPath.empty() && hostPath[0] == '/' ? "\\" : "";
  bool needSeparator = false;
  for (size_t start = 0; start < hostPath.size();) {
    size_t end = hostPath.find('/', start);
    if (end == std::string_view::npos) end = hostPath.size();
    if (end > start) {
      const std::optional<std::string> name = StoredNameFromHost(hostPath.substr(start, end - start));
      if (!name) return std::nullopt;
      if (needSeparator) stored += '\\';
      stored += *name;
      needSeparator = true;
    }
    start = end + 1;
  }
  if (needSeparator && hostPath.back() == '/') stored += '\\';
  return stored;
}

}  // namespace

size_t FindStoredSeparator(std::string_view path, size_t from) {
  for (size_t i = from; i < path.size(); ++i) {
    if (i + 1 < path.size() && IsSjisDoubleByte(path.data() + i))
      ++i;
    else if (IsSeparator(path[i]))
      return i;
  }
  return std::string_view::npos;
}

size_t StoredNameStart(std::string_view path) {
  size_t start = 0;
  for (size_t sep = FindStoredSeparator(path); sep != std::string_view::npos; sep = FindStoredSeparator(path, sep + 1))
    start = sep + 1;
  return start;
}

bool IsAbsoluteStoredPath(std::string_view path) {
  return (!path.empty() && IsSeparator(path[0])) || HasDriveLetter(path);
}

bool SameStoredName(std::string_view a, std::string_view b) { return StoredName(a).key == StoredName(b).key; }

std::string ResolveHostPath(std::string_view storedPath) { return Resolve(storedPath, Purpose::kRead); }

std::string ResolveHostPathForWrite(std::string_view storedPath) { return Resolve(storedPath, Purpose::kWrite); }

void SetPathRefusalReporter(PathRefusalReporter reporter) { refusalReporter.store(reporter); }

void AllowUserPath(std::string_view storedPath) {
  const std::string_view folder = storedPath.substr(0, StoredNameStart(storedPath));
  const std::optional<ParsedPath> parsed = ParseStoredPath(folder.empty() ? "." : folder);
  const std::optional<std::string> current = CurrentHostDirectory();
  if (!parsed || !current) return;
  const std::string host = Locate(*parsed, Purpose::kRead);
  if (host.empty()) return;
  std::error_code error;
  std::string real = std::filesystem::canonical(host, error).string();
  if (error) return;
  UserFolders().Add(LandingPlace(*parsed, HostPlace(*current)), std::move(real));
}

bool StoredPathExists(std::string_view storedPath) { return !ResolveHostPath(storedPath).empty(); }

bool StoredFolderExists(std::string_view storedPath) { return IsFolder(ResolveHostPath(storedPath)); }

std::vector<std::string> ListStoredFolder(std::string_view storedFolder) {
  std::vector<std::string> names;
  const std::string host = ResolveHostPath(storedFolder);
  DIR* handle = host.empty() ? nullptr : ::opendir(host.c_str());
  if (handle == nullptr) return names;
  while (const dirent* entry = ::readdir(handle)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (std::optional<std::string> stored = StoredNameFromHost(name)) names.push_back(std::move(*stored));
  }
  ::closedir(handle);
  return names;
}

std::optional<std::string> StoredPathFromHost(std::string_view hostPath) {
  std::optional<std::string> stored = StoredPathFromHostUnlimited(hostPath);
  if (stored && stored->size() > kMaxStoredPath) return std::nullopt;
  return stored;
}

std::optional<std::string> StoredCurrentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return std::nullopt;
  return StoredPathFromHostUnlimited(current.string());
}

std::string StoredPathsForTerminal(std::string_view text) {
  std::string slashed(text);
  for (size_t at = FindStoredSeparator(slashed); at != std::string::npos; at = FindStoredSeparator(slashed, at + 1))
    slashed[at] = '/';
  return Cp932ToUtf8Replacing(slashed);
}
