/*
 * Plays music slots as Ogg or MIDI and keeps the two from sounding together. Init stores pointers
 * to the name tables, which must outlive their use here, then loads the Ogg library and sizes the
 * channels. SetFile gives a slot its name and type, and Play follows that type into PlayOgg or
 * PlayMidi. Each of these stops the other kind only once its own start has succeeded.
 */
#include "sound/bgm.h"

#include <cstring>

#include "platform/audio/midi_synth.h"
#include "platform/host_path.h"
#include "platform/threads.h"
#include "support/message_box.h"
#include "support/paths.h"
#include "support/report_log.h"

namespace {

// The order is the slot number: slot 0 becomes bgm\Title.ogg or bgm\Title.mid.
constexpr const char* kScreenMusic[kBgmSlots] = {"Title", "WorldMap", "Challenge", "Option", "Stage"};

cCheckedVector<std::string> ScreenMusicNames(const char* extension) {
  cCheckedVector<std::string> names;
  for (const char* screen : kScreenMusic) names.push_back(std::string("bgm\\") + screen + extension);
  return names;
}

}  // namespace

cCheckedVector<std::string> DefaultBgmOggNames() { return ScreenMusicNames(".ogg"); }
cCheckedVector<std::string> DefaultBgmMidiNames() { return ScreenMusicNames(".mid"); }

int StartBgm() { return Bgm.Init(1, &BgmOggNames, &BgmMidiNames, kBgmSlots); }

// ---- cVox

int cVox::Init() {
  if (m_hModule != nullptr) FreeVoxLibrary(m_hModule);
  m_hModule = LoadVoxLibrary();
  m_lpCreateVox = VoxLibraryEntry(m_hModule, "CreateVox");
  if (m_lpCreateVox == nullptr) {
    ErrorBox("oggの初期化に失敗！");
    return 0;
  }
  return 1;
}

int cVox::Create(int n) {
  m_nPlaying = -1;
  for (cVoxPlayer* player : m_lpPlayer)
    if (player != nullptr) player->Delete();
  m_nPlayer = std::max(n, 0);
  // Filled with null first, so that when a player cannot be made the remaining entries are null,
  // which Play refuses and the delete loops skip.
  m_lpPlayer.assign(static_cast<size_t>(m_nPlayer), nullptr);
  for (cVoxPlayer*& player : m_lpPlayer) {
    player = m_lpCreateVox != nullptr ? m_lpCreateVox() : nullptr;
    if (player == nullptr) {
      OutOfMemoryClose();
      return 0;
    }
  }
  return 1;
}

int cVox::Play(int nPlayer, const char* szFile, int bLoop) {
  // Tested before Stop, so that an empty name does not cut off the player now sounding.
  if (szFile == nullptr || *szFile == '\0') return 0;
  Stop();
  // Without the library there are no players; that counts as a failure, which lets a type 0 slot
  // go on to MIDI.
  cVoxPlayer* player = m_lpPlayer.empty() ? nullptr : m_lpPlayer[nPlayer];
  if (player == nullptr) return 0;
  player->Drop();
  if (!player->Open(szFile)) {
    m_nPlaying = -1;
    return 0;
  }
  player->SetLoop(bLoop ? kVoxLoopForever : 0);
  player->Play();
  m_nPlaying = nPlayer;
  return 1;
}

void cVox::Stop() {
  if (m_nPlaying == -1) return;
  m_lpPlayer[m_nPlaying]->Stop();
  m_nPlaying = -1;
}

void cVox::Release() {
  // The players go before the library is unloaded, because their code lives in it.
  for (cVoxPlayer* player : m_lpPlayer)
    if (player != nullptr) player->Delete();
  m_lpPlayer.clear();
  m_nPlayer = 0;
  m_nPlaying = -1;
  if (m_hModule != nullptr) FreeVoxLibrary(m_hModule);
  m_hModule = nullptr;
  m_lpCreateVox = nullptr;
}

void cVox::LeaveToProcessEnd() {
  m_lpPlayer.clear();
  m_nPlayer = 0;
  m_nPlaying = -1;
  m_hModule = nullptr;
  m_lpCreateVox = nullptr;
}

// ---- cBgm

cBgm::~cBgm() {
  if (OnMainThread()) {
    Release();
    return;
  }
  // The members' destructors still run after this body; with its pointers forgotten, the Release
  // in ~cVox finds nothing to delete or unload.
  m_Vox.LeaveToProcessEnd();
  m_Midi.LeaveToProcessEnd();
}

int cBgm::Init(int nChannels, cCheckedVector<std::string>* lpOggNames, cCheckedVector<std::string>* lpMidiNames,
               int nSlots) {
  m_bInit = 1;
  m_Midi.m_Players.clear();
  m_lpOggName = lpOggNames;
  m_lpMidiName = lpMidiNames;
  // Type 0 lets the default names work before any SetFile: Ogg is tried first, then MIDI.
  m_SlotType.assign(static_cast<size_t>(std::max(nSlots, 0)), 0);
  const int voxReady = m_Vox.Init();
  if (!voxReady) ECLogPrintf("m_Vox.Init失敗！");
  SetChannelNum(nChannels);
  return voxReady;
}

int cBgm::SetChannelNum(int nChannels) {
  const auto channels = static_cast<size_t>(std::max(nChannels, 0));
  m_Midi.m_Players.resize(channels);
  // Skipped without the library, since Create would take the missing players for a lack of memory
  // and ask the program to close.
  if (m_Vox.m_lpCreateVox != nullptr) m_Vox.Create(nChannels);
  m_ChannelType.assign(channels, 0);
  return 1;
}

int cBgm::SetFile(int nSlot, const char* szFile) {
  // Before the first Init the name tables are null, so this test has to come before they are used.
  if (!m_bInit) return 1;
  std::string& oggName = (*m_lpOggName)[nSlot];
  std::string& midiName = (*m_lpMidiName)[nSlot];
  int& type = m_SlotType[nSlot];
  std::string extension;
  if (std::strlen(szFile) > kMaxStoredPath || !GetExtension(extension, szFile)) {
    oggName.clear();
    midiName.clear();
    type = 0;
    return 0;
  }
  if (extension == "mid" || extension == "MID") {
    ChangeExtension(midiName, szFile, "mid");
    // The slot's Ogg name stays as it was; type 2 keeps Play from using it.
    type = 2;
    return 1;
  }
  if (extension == "ogg" || extension == "OGG") {
    oggName = szFile;
    type = 1;
    return 1;
  }
  // A mixed-case extension such as "Mid" ends here too: 0 is returned, yet Play still tries the
  // file both ways.
  oggName = szFile;
  midiName = szFile;
  type = 0;
  return 0;
}

int cBgm::Play(int nChannel, int nSlot, int bLoop, int nMidiStop, int bForce) {
  if (!m_bInit) return 1;
  // Stop and Release leave m_nCurrent set, so starting the same slot again after them takes
  // bForce.
  if (nSlot == m_nCurrent && !bForce) return 1;
  m_nCurrent = nSlot;
  switch (m_SlotType[nSlot]) {
    case 0:
      // The || tries MIDI only when Ogg did not start; nMidiStop reaches the MIDI players only
      // through the Ogg attempt.
      if (PlayOgg(nChannel, nSlot, bLoop, nMidiStop) || PlayMidi(nChannel, nSlot, bLoop)) return 1;
      break;
    case 1:
      if (PlayOgg(nChannel, nSlot, bLoop, 0)) return 1;
      break;
    case 2:
      if (PlayMidi(nChannel, nSlot, bLoop)) return 1;
      break;
    default:
      break;
  }
  m_ChannelType[nChannel] = 0;
  // Forgetting the slot lets the next request for it try again without bForce.
  m_nCurrent = -1;
  m_Vox.Stop();
  m_Midi.Stop(0);
  return 0;
}

int cBgm::PlayOgg(int nChannel, int nSlot, int bLoop, int nMidiStop) {
  if (!m_Vox.Play(nChannel, (*m_lpOggName)[nSlot].c_str(), bLoop)) return 0;
  m_ChannelType[nChannel] = 1;
  m_Midi.Stop(nMidiStop);
  return 1;
}

int cBgm::PlayMidi(int nChannel, int nSlot, int bLoop) {
  if (!m_Midi.Play(nChannel, (*m_lpMidiName)[nSlot].c_str(), bLoop)) return 0;
  m_ChannelType[nChannel] = 2;
  m_Vox.Stop();
  return 1;
}

void cBgm::Stop() {
  if (!m_bInit) return;
  m_Midi.Stop(0);
  m_Vox.Stop();
}

void cBgm::Release() {
  m_Vox.Release();
  m_Midi.m_Players.clear();
  // Nothing may be left loading once the program goes on to end.
  FinishLoadingSharedMidiSynth();
  m_ChannelType.clear();
  m_SlotType.clear();
  // From here the other operations return at once until Init runs again.
  m_bInit = 0;
}
