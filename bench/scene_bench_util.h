#pragma once
// What the benchmarks of the menu scenes share: their pictures written into
// the project's bmp folder, and one scene open on the drawing library with
// the game's pictures and fonts.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "draw_bench_util.h"
#include "input/input_state.h"
#include "platform/screen_size.h"

namespace scenebench {

struct cPictureFile {
  const char* name;
  int width;
  int height;
};

// Keyed pictures of the given sizes under the given names in the project's
// bmp folder.
inline void WritePictures(std::initializer_list<cPictureFile> files) {
  namespace fs = std::filesystem;
  for (const cPictureFile& file : files) {
    const std::string source = drawbench::KeyedBitmap(file.width, file.height);
    fs::create_directories("bmp");
    fs::copy_file(source, fs::path("bmp") / file.name, fs::copy_options::overwrite_existing);
  }
}

// The scene's `pictures` written, the drawing library in a window with the
// game's pictures and fonts, and a `Scene` run without input until it
// reaches `openState` (its fade-in over). `prepare` runs once the library
// is up, before the scene is made.
template <class Scene>
class cOpenScene {
 public:
  template <class Prepare>
  cOpenScene(benchmark::State& state, bool d3d, int32_t openState, std::initializer_list<cPictureFile> pictures,
             Prepare&& prepare) {
    WritePictures(pictures);
    ok_ = DDInit(d3d, nullptr, kScreenWidth, kScreenHeight, 32, 0, 0, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0);
    if (!ok_) {
      state.SkipWithError("the drawing library did not start");
      return;
    }
    if (d3d) LinkMirrorSD();
    CreateFonts(GameFont, FontTable, kFontCount);
    prepare();
    scene_ = std::make_unique<Scene>();
    PadInput[0].m_wDir = PadInput[0].m_wButton = 0;
    for (int frame = 0; frame < 40 && scene_->m_nState != openState; ++frame) scene_->Run();
    if (scene_->m_nState != openState) state.SkipWithError("the scene did not open");
  }
  ~cOpenScene() {
    scene_.reset();
    for (cFont& font : GameFont) font.Release();
    for (DDSURFACEDATA& sd : PictureSD) DDReleaseSurface(&sd);
    DDRelease();
  }
  cOpenScene(const cOpenScene&) = delete;
  cOpenScene& operator=(const cOpenScene&) = delete;

  bool Ok() const { return ok_; }
  Scene& Get() { return *scene_; }

 private:
  bool ok_ = false;
  std::unique_ptr<Scene> scene_;
};

}  // namespace scenebench
