#pragma once
// The lists of System.dat that shape the menus and play modes of a project:
// system texts, menu items, status-bar items, ranking switches, lives,
// carry-over masks, menu music and system sounds, with the content a new
// project starts with. Lists indexed by play mode use the scene manager's
// play modes: 0 story, 1 challenge, 2 free play of a stage file or test
// play, 3 replay.

#include <cstdint>
#include <string>

#include "data/cmd.h"
#include "data/record.h"
#include "support/checked_vector.h"

constexpr int kPlayModeCount = 4;
constexpr int kRankingKindCount = 5;  // score, remaining time, clear time, remaining HP, remaining SP
constexpr int kCarryGroupCount = 25;  // groups of the hero's state carried between stages
constexpr int kMenuScreenCount = 4;   // title, world map and save slots, challenge select, options
// The menu screens, indexing their lists (the menu music).
enum MenuScreen : int32_t { kTitleScreen = 0, kMapScreen = 1, kChallengeScreen = 2, kOptionsScreen = 3 };
constexpr int kSystemSoundCount = 17;
constexpr int kTitleMenuCount = 7;
constexpr int kSaveMenuCount = 4;
constexpr int kOptionMenuCount = 6;
constexpr int kRegisterModeCount = 4;

// Lives of this many mean unlimited lives.
constexpr int32_t kUnlimitedLives = 999999;

// What reads each system text.
enum SystemTextIndex : int {
  kTextWorld,                 // not read
  kTextStage,                 // not read
  kTextMapScore,              // world map: the selected stage's best score
  kTextHighScore,             // challenge select: the best scores
  kTextTotalScore,            // save slots and challenge select: the total score
  kTextRankingKind,           // 5 to 9: the names of the five ranking kinds
  kTextEnterStage = kTextRankingKind + kRankingKindCount,  // world map: the two choices
  kTextEnterStageCancel,
  kTextSave,                  // save slots: the save confirmation
  kTextSaveCancel,
  kTextAutoSaveOn,            // save slots: the autosave choice
  kTextAutoSaveOff,
  kTextNoSaveSlot,            // save slots: autosave before any save (one text)
  kTextBackToTitle,           // save slots: the back-to-title confirmation
  kTextBackToTitleCancel,
  kTextPauseQuit,             // pause menu items 0 to 3
  kTextPauseContinue,
  kTextPauseRetry,
  kTextPauseToMap,
  kTextRetryPromptRetry,      // retry prompt after a miss in story mode
  kTextRetryPromptToMap,
  kTextRankingHint,           // ranking display: how to switch the ranking kind
  kTextEditorHint,            // play screen when started by the editor without test play
  kTextTestPlayHint,          // play screen in test play
  kTextRegisterHint,          // result screen: how to register in the ranking
  kSystemTextCount
};

enum StatusItemIndex : int { kStatusRunScore, kStatusScore, kStatusHP, kStatusSP, kStatusLives, kStatusItemCount };

// One item of the status bar drawn during play.
class cStatusItem : public cRecord {
 public:
  int32_t bItemShown = 1;
  int32_t bItemIcon = 1;     // a 16 x 16 icon stands before the value instead of the label
  int32_t nItemDigits = 0;   // value width in 16-pixel characters (the gauges are 50 pixels)
  int32_t bGaugeNumber = 0;  // gauges: the value is printed on the gauge
  int32_t nWarnLevel = 0;    // gauges: warning threshold
  int32_t bWarnPercent = 0;  // gauges: the threshold is a percentage of the maximum
  RecordText ItemLabel;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;

  // A gauge showing `value` of `maximum` is drawn in its warning colour. A
  // percentage of a zero maximum is never low.
  bool IsGaugeLow(int32_t value, int32_t maximum) const;

  // The text of a number item: the label unless an icon stands in for it,
  // then the value, or "-" for unlimited lives.
  std::string ValueText(int32_t value, bool unlimited) const;
};

// A gauge, on the status bar or under a character, is 50 pixels wide.
inline constexpr int32_t kGaugeWidth = 50;

// Pixels that status item `index` takes on the status bar: its icon (16) or
// its label (16 per character), then 50 for a gauge or 16 per digit; 0 when
// it is hidden. In 64 bits: the digit count comes from System.dat unchecked.
int64_t StatusItemWidth(const cStatusItem& item, int index);

// The space before each shown item and after the last, spreading the shown
// items evenly over the 638 pixels of the bar; items too wide for any bar
// give a gap held within the int32 range.
int32_t StatusBarGap(const cCheckedVector<cStatusItem>& items);

// The ranking switches of one play mode.
class cRankingSet : public cRecord {
 public:
  int32_t bRankingOn = 0;
  cCheckedVector<uint8_t> RankingKinds = cCheckedVector<uint8_t>(kRankingKindCount, 0);  // 1: recorded

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the kinds' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;
};

// The content of each list in a new project.
cCheckedVector<std::string> DefaultSystemTexts();
cCheckedVector<cCmd> DefaultTitleMenu();
cCheckedVector<cCmd> DefaultSaveMenu();
cCheckedVector<cCmd> DefaultOptionMenu();
cCheckedVector<std::string> DefaultRegisterModes();
cCheckedVector<cStatusItem> DefaultStatusItems();
cCheckedVector<cRankingSet> DefaultRankingSets();
cCheckedVector<int32_t> DefaultStartLives();
cCheckedVector<int32_t> DefaultUnlimitedLives();
cCheckedVector<uint8_t> DefaultCarryMask();
cCheckedVector<uint8_t> DefaultForgetMask();
cCheckedVector<int32_t> DefaultScreenBgm();
cCheckedVector<uint8_t> DefaultScreenBgmLoop();
cCheckedVector<std::string> DefaultSystemSounds();
