#include "platform/text/font_face.h"
#include "platform/text/font_face_local.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <strings.h>
#include <thread>

#include "platform/make_failure.h"

namespace {

// Fontconfig's configuration is loaded once and freed at exit (so that
// leak checks see none of it); the lookups share it under a lock, and
// their answers are kept, since faces are asked for by the same few names
// again and again.
std::mutex& LookupMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Set at exit, when the configuration is freed: a lookup made after that
// (by the loader, finishing a task) finds nothing. Read and written under
// the lookup lock.
bool& Closed() {
  static bool closed = false;
  return closed;
}

void CloseConfiguration() {
  std::lock_guard lock(LookupMutex());
  Closed() = true;
  FcFini();
}

// Whichever thread asks first loads it; a lookup that asks meanwhile waits
// for that load. The configuration is loaded as the library's own start
// loads it, less the parse of its folder of configuration templates, which
// only describes files the configuration may link in and takes a third of
// the load; when that load fails, the library's own start is used.
FcConfig* Config() {
  static const bool ready = [] {
    FcConfig* config = LoadFontConfiguration();
    const bool current = config != nullptr && FcConfigSetCurrent(config);
    if (config != nullptr) FcConfigDestroy(config);  // the library holds it now
    return (current || FcInit()) && std::atexit(CloseConfiguration) == 0;
  }();
  return ready ? FcConfigGetCurrent() : nullptr;
}

// The face names below are written as UTF-8, as they are compared.
std::string_view Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

bool Contains(std::string_view text, const char8_t* part) { return text.find(Utf8(part)) != std::string_view::npos; }
bool StartsWith(std::string_view text, const char8_t* part) { return text.starts_with(Utf8(part)); }

// True when one of the pattern's family names is `family` (ASCII case
// ignored): fontconfig always answers with its best match, which may be
// another family altogether.
bool HasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  return false;
}

// Without a cache folder of its configuration, the library's own start
// adds one of its own.
bool HasCacheFolder(FcConfig* config) {
  FcStrList* folders = FcConfigGetCacheDirs(config);
  if (folders == nullptr) return false;
  const bool any = FcStrListNext(folders) != nullptr;
  FcStrListDone(folders);
  return any;
}

std::optional<cFaceFile> CachedMatch(const std::string& family) {
  static auto* cache = new std::map<std::string, std::optional<cFaceFile>>;
  std::lock_guard lock(LookupMutex());
  if (Closed()) return std::nullopt;
  auto [it, added] = cache->try_emplace(family);
  if (added) it->second = MatchFamilyIn(Config(), family);
  return it->second;
}

}  // namespace

// The loader: it loads the configuration, then runs the tasks handed to
// it, in order, until it ends. Its end finishes the task in hand and leaves
// the rest.
class cFontLoader {
 public:
  // A loader that cannot be started is said as such; the fonts are then
  // found without it.
  cFontLoader() : thread_(StartHelperThread("フォント設定の読み込み", [this](std::stop_token stop) { Run(stop); })) {}
  bool Running() const { return thread_.joinable(); }
  cFontLoader(const cFontLoader&) = delete;
  cFontLoader& operator=(const cFontLoader&) = delete;
  ~cFontLoader() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }

  void Post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void Run(std::stop_token stop) {
    Config();
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return !tasks_.empty(); })) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<std::function<void()>> tasks_;
  std::jthread thread_;  // last, so that it starts with the rest made
};

namespace {

// The loader that takes the tasks, if one runs; a task handed over while it
// ends is left, not posted to a loader that has gone.
std::mutex runningLoaderMutex;
cFontLoader* runningLoader = nullptr;

}  // namespace

FcConfig* LoadFontConfiguration() {
  FcConfig* config = FcConfigCreate();
  if (config == nullptr) return nullptr;
  if (FcConfigParseAndLoad(config, nullptr, FcTrue) && HasCacheFolder(config) && FcConfigBuildFonts(config))
    return config;
  FcConfigDestroy(config);
  return nullptr;
}

std::optional<cFaceFile> MatchFamilyIn(FcConfig* config, const std::string& family) {
  if (config == nullptr || family.empty()) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::optional<cFaceFile> found;
  FcChar8* file = nullptr;
  if (font != nullptr && HasFamily(font, family) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    found = cFaceFile{reinterpret_cast<const char*>(file), index, false};
  }
  if (font != nullptr) FcPatternDestroy(font);
  return found;
}

cFontConfigurationLoader::cFontConfigurationLoader() : loader_(std::make_unique<cFontLoader>()) {
  if (!loader_->Running()) return;
  const std::lock_guard lock(runningLoaderMutex);
  runningLoader = loader_.get();
}

// The configuration stays loaded for the process: it is freed at exit.
cFontConfigurationLoader::~cFontConfigurationLoader() {
  {
    const std::lock_guard lock(runningLoaderMutex);
    if (runningLoader == loader_.get()) runningLoader = nullptr;
  }
  loader_.reset();
}

void RunBesideFontConfiguration(std::function<void()> task) {
  const std::lock_guard lock(runningLoaderMutex);
  if (runningLoader != nullptr) runningLoader->Post(std::move(task));
}

std::string StandInFamily(std::string_view faceUtf8) {
  const bool mincho = Contains(faceUtf8, u8"明朝") || Contains(faceUtf8, u8"Mincho") || Contains(faceUtf8, u8"教科書") ||
                      Contains(faceUtf8, u8"楷書") || Contains(faceUtf8, u8"行書");
  const bool proportional = StartsWith(faceUtf8, u8"ＭＳ Ｐ") || StartsWith(faceUtf8, u8"MS P") ||
                            StartsWith(faceUtf8, u8"HGP") || faceUtf8 == "MS UI Gothic" ||
                            faceUtf8 == Utf8(u8"メイリオ") || faceUtf8 == "Meiryo";
  return std::string(proportional ? "IPAP" : "IPA") + (mincho ? "Mincho" : "Gothic");
}

std::optional<cFaceFile> FindFaceFile(std::string_view faceUtf8) {
  const std::string face(faceUtf8);
  if (auto installed = CachedMatch(face)) return installed;
  auto standIn = CachedMatch(StandInFamily(faceUtf8));
  if (!standIn) standIn = CachedMatch("IPAGothic");
  if (standIn) standIn->standIn = true;
  return standIn;
}

std::optional<cFaceFile> FallbackFaceFile() {
  auto file = CachedMatch("IPAGothic");
  if (file) file->standIn = true;
  return file;
}
