#pragma once
// Reference counting in the manner of COM for the objects of the video
// stand-ins. An object starts with one reference; Release returns the count
// left and deletes the object at 0. Objects created by a device or a
// DirectDraw object hold a reference on it, so the parent's Release reports
// how many of its objects are still alive (the leak report) and the parent
// outlives them all. A surface that is a level of a texture shares its
// texture's count (it overrides both calls).

#include "platform/video/video_types.h"

class cSoftObject {
 public:
  cSoftObject(const cSoftObject&) = delete;
  cSoftObject& operator=(const cSoftObject&) = delete;

  virtual ULONG AddRef() { return ++refs_; }
  virtual ULONG Release();

 protected:
  cSoftObject();
  virtual ~cSoftObject();
  ULONG RefCount() const { return refs_; }

 private:
  ULONG refs_ = 1;
};

// Releases an object if there is one and forgets it.
template <typename T>
void SafeRelease(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// Objects of the video stand-ins alive in the process (a leak check for tests).
int LiveSoftVideoObjects();
