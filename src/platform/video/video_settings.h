#pragma once
// What the machine under the video stand-ins looks like: which interfaces
// exist, how much video memory there is and what the Direct3D device can
// do. The defaults describe a capable machine; tests change them to reach
// the fallbacks (no Direct3D, no hardware vertex processing, power-of-two
// textures, small video memory) and call ResetVideoSettings afterwards.

#include <cstdint>

struct cVideoSettings {
  bool directDrawAvailable = true;
  bool direct3DAvailable = true;
  bool hardwareVertexProcessing = true;
  // Video memory of each interface, in bytes; surfaces and textures that
  // live in video memory use it up.
  uint32_t videoMemoryBytes = 256u << 20;
  // Direct3D capabilities.
  bool texturesPow2 = false;
  bool texturesSquareOnly = false;
  uint32_t maxTextureWidth = 8192;
  uint32_t maxTextureHeight = 8192;
  bool dynamicTextures = true;
  bool alphaFullScreenFlipOrDiscard = true;
  // The display driver's interface version (9 and above support Direct3D 9).
  int ddiVersion = 99999;
};

cVideoSettings& VideoSettings();
void ResetVideoSettings();

// The display driver's interface version, as the system report reads it.
int GetDDIVersion();

// The largest surface either stand-in makes, in each direction.
constexpr int kMaxSurfaceDimension = 8192;
