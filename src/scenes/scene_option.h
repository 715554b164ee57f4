#pragma once
// The options: the player's settings of user_data\Option.dat in a list of
// the project's enabled option items: the colour scheme of the 256-colour
// mode, music on or off, the sound-effect volume, how results enter the
// rankings, the fixed ranking name and the way back to the title. A value
// is edited in place (up and down, wrapping within its range) and can be
// taken back with cancel; the colour scheme and the volume change at once,
// the music switch when the scene is left, which also writes Option.dat.

#include <array>
#include <cstdint>

#include "data/system_texts.h"
#include "scenes/scene.h"

class cInputState;

// The options' states and the steps of its menu.
constexpr int32_t kOptionFadeIn = 0;
constexpr int32_t kOptionMenu = 1;
constexpr int32_t kOptionFadeOut = 2;
constexpr int32_t kOptionStepStart = 0;
constexpr int32_t kOptionStepItems = 1;
constexpr int32_t kOptionStepValue = 2;

// The option items, in the order of the project's list, whose captions
// name them: "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる", and
// the sixth (without a caption in a new project) the colour scheme.
constexpr int32_t kOptionMusic = 0;
constexpr int32_t kOptionVolume = 1;
constexpr int32_t kOptionRankingMode = 2;
constexpr int32_t kOptionRankingName = 3;
constexpr int32_t kOptionBack = 4;
constexpr int32_t kOptionColorScheme = 5;

class cSceneOption : public cScene {
 public:
  cSceneOption();
  // Releases the scene's pictures and its screen surface.
  ~cSceneOption() override;

  int32_t Run() override;
  void Init() override;
  int32_t FadeIn() override;
  int32_t FadeOut() override;

  // The rows: the option items shown, in order; at least one.
  int32_t m_nEntryCount = 0;
  std::array<int32_t, kOptionMenuCount> m_Entries{};
  // The item being edited, its value before editing and its range.
  int32_t m_nItem = 0;
  int32_t m_nSavedValue = 0;
  int32_t* m_pValue = nullptr;
  int32_t m_nMin = 0;
  int32_t m_nMax = 0;
  // How often the screen surface was drawn (it is drawn only on a change).
  int32_t m_nScreenDraws = 0;

 private:
  int32_t Menu();
  void ChooseItems(const cInputState& input);
  void EditValue(const cInputState& input);
  void Decide(int32_t item);
  void Leave();
  // The music switch takes effect: the music is released, or started again
  // for the title to play.
  void ApplyMusicSwitch();
  void BuildScreen();
  void DrawScreen();
  void DrawFrame();
};

// Makes an option's new value heard and seen: the colour scheme's palette
// (256-colour mode only), the volume of every sound-table entry. The other
// items take effect later.
void ApplyOption(int32_t item);
