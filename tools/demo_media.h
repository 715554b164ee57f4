#pragma once
// The media files of the demo project: pictures drawn by code, sound
// effects and music made by the synthesiser. Their stored paths (relative
// to the project folder, Windows form) are named once here: the system
// pictures carry the names the runtime's picture table loads, the others
// are named by the project's data (databases, System.dat).

#include <string_view>

namespace demo::media {

// System pictures, loaded by the runtime under these names.
inline constexpr std::string_view kPaletteBmp = "bmp\\plt\\Palette.bmp";
inline constexpr std::string_view kDebugBmp = "bmp\\Debug.bmp";
inline constexpr std::string_view kBlockBmp = "bmp\\Block.bmp";
inline constexpr std::string_view kCharacterBmp = "bmp\\Character1.bmp";
inline constexpr std::string_view kShotBmp = "bmp\\Shot.bmp";
inline constexpr std::string_view kItemBmp = "bmp\\Item.bmp";
inline constexpr std::string_view kItemMiniBmp = "bmp\\Item_Mini.bmp";
inline constexpr std::string_view kMarkBmp = "bmp\\Mark.bmp";
inline constexpr std::string_view kWindowBmp = "bmp\\Window.bmp";
inline constexpr std::string_view kStatusWindowBmp = "bmp\\StatusWindow.bmp";
inline constexpr std::string_view kTitleBmp = "bmp\\Title.bmp";
inline constexpr std::string_view kGameModeBmp = "bmp\\GameMode.bmp";
inline constexpr std::string_view kAccessoryBmp = "bmp\\Accessory.bmp";
inline constexpr std::string_view kSymbolBmp = "bmp\\Symbol.bmp";
inline constexpr std::string_view kWordBmp = "bmp\\Word.bmp";
inline constexpr std::string_view kWorldMapChipBmp = "bmp\\WorldMapChip.bmp";
inline constexpr std::string_view kWorldEventBmp = "bmp\\WorldEvent.bmp";
// Pictures the runtime's table names that the demo's data does not use:
// the character sheets 2 to 8, and the default names of the world map's
// background and of a stage's eight background slots (the world map and
// the stages name their own).
inline constexpr std::string_view kSpareCharacterBmps[] = {
    "bmp\\Character2.bmp", "bmp\\Character3.bmp", "bmp\\Character4.bmp", "bmp\\Character5.bmp",
    "bmp\\Character6.bmp", "bmp\\Character7.bmp", "bmp\\Character8.bmp"};
inline constexpr std::string_view kWorldBackBmp = "bmp\\WorldBack.bmp";
inline constexpr std::string_view kBackgroundSlotBmps[] = {"背景その1.bmp", "背景その2.bmp", "背景その3.bmp",
                                                           "背景その4.bmp", "背景その5.bmp", "背景その6.bmp",
                                                           "背景その7.bmp", "背景その8.bmp"};

// Pictures named by the project's data.
inline constexpr std::string_view kHitEffectBmp = "bmp\\effect\\Hit.bmp";      // Effect.dat
inline constexpr std::string_view kHelpPictureBmp = "bmp\\picture\\Help.bmp";  // Picture.dat
inline constexpr std::string_view kSkyBackBmp = "bmp\\back\\Sky.bmp";          // the stages' background

// Sound effects (System.dat's system sounds and Sound.dat), all in one
// folder.
inline constexpr std::string_view kEffectFolder = "se";
inline constexpr std::string_view kCursorWav = "se\\cursor.wav";
inline constexpr std::string_view kDecideWav = "se\\decide.wav";
inline constexpr std::string_view kCancelWav = "se\\cancel.wav";
inline constexpr std::string_view kBuzzerWav = "se\\buzzer.wav";
inline constexpr std::string_view kPauseWav = "se\\pause.wav";
inline constexpr std::string_view kSaveWav = "se\\save.wav";
inline constexpr std::string_view kHitWav = "se\\hit.wav";
inline constexpr std::string_view kMissWav = "se\\miss.wav";
inline constexpr std::string_view kDefeatWav = "se\\defeat.wav";
inline constexpr std::string_view kSpringWav = "se\\spring.wav";
inline constexpr std::string_view kMessageWav = "se\\message.wav";
inline constexpr std::string_view kCountWav = "se\\count.wav";
inline constexpr std::string_view kClearWav = "se\\clear.wav";
inline constexpr std::string_view kOneUpWav = "se\\oneup.wav";
inline constexpr std::string_view kJumpWav = "se\\jump.wav";
inline constexpr std::string_view kCoinWav = "se\\coin.wav";
inline constexpr std::string_view kShotWav = "se\\shot.wav";

// Music (Bgm.dat).
inline constexpr std::string_view kTitleMid = "bgm\\title.mid";
inline constexpr std::string_view kStageOgg = "bgm\\stage.ogg";

// The folders the files above go into, each after the folder it lies in.
inline constexpr std::string_view kFolders[] = {"bmp",       "bmp\\plt", "bmp\\hbt", "bmp\\effect", "bmp\\picture",
                                                "bmp\\back", kEffectFolder, "bgm"};

}  // namespace demo::media

namespace demo {

// Draws every picture and writes it as an 8-bit bitmap over the demo
// palette, under the current folder (the project folder), whose media
// folders must exist. False at the first picture that cannot be written.
bool WriteDemoPictures();

// Makes every sound effect (WAVE) and the music (a Standard MIDI File and
// an Ogg Vorbis file) and writes them like the pictures.
bool WriteDemoSounds();

}  // namespace demo
