#pragma once
// Finding the font file behind a Windows face name. A face installed under
// its own name is used as it is (an alias fontconfig offers for it does not
// count). Every other face, the Windows Japanese faces ("ＭＳ ゴシック" and
// its kin) among them, is stood in for by the IPA fonts: IPA Mincho where a Mincho face is asked
// for, IPA Gothic otherwise, each in its proportional form (IPA P...) where
// the Windows face is proportional.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct cFaceFile {
  std::string path;
  int index = 0;  // face index within the file
  // A stand-in is scaled so that its em fills the cell, as the Windows
  // Japanese faces' does (they have no internal leading).
  bool standIn = false;
};

class cFontLoader;

// While one lives, fontconfig's configuration (tens of milliseconds of
// files) is loaded on a thread of its own, so that it is ready, or nearly,
// when the first face is looked up; the thread then runs the work handed to
// it. Its end waits for the load and the task in hand and leaves the rest,
// so that no thread of it outlives it. One lives at a time.
class cFontConfigurationLoader {
 public:
  cFontConfigurationLoader();
  ~cFontConfigurationLoader();
  cFontConfigurationLoader(const cFontConfigurationLoader&) = delete;
  cFontConfigurationLoader& operator=(const cFontConfigurationLoader&) = delete;

 private:
  std::unique_ptr<cFontLoader> loader_;
};

// Hands work that needs the configuration to the thread that loads it: it
// runs there once the configuration is loaded, after the work handed over
// before it. Without that thread (none lives, or it could not start)
// nothing runs it, so the work must be such that whoever needs its result
// can do it then.
void RunBesideFontConfiguration(std::function<void()> task);

// The file for a face name given in UTF-8; nullopt when not even the
// stand-in is installed.
std::optional<cFaceFile> FindFaceFile(std::string_view faceUtf8);

// The face that draws the characters another face lacks: IPA Gothic.
std::optional<cFaceFile> FallbackFaceFile();

// The IPA family that stands in for a face name (UTF-8), such as
// "IPAPGothic" for "ＭＳ Ｐゴシック".
std::string StandInFamily(std::string_view faceUtf8);
