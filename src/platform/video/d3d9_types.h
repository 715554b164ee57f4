/*
 * Gives drawing code Direct3D 9's names and numbers as typed constants, 32-bit enums and plain
 * records, with no behaviour of its own. The constants serve as single choices, as bits joined
 * with |, or as state numbers paired with a DWORD value. The records carry data both ways: a
 * caller describes the wanted device in one, while others bring back capabilities, a texture's
 * real size or the memory of a locked one. Numeric and pointer members start at zero or null, so
 * an unfilled capability record claims nothing.
 */
#pragma once
// Values and records of the Direct3D 9 interface as far as the drawing
// library uses them: formats, pools, result codes, states and the records
// passed to the device.

#include <cstdint>

#include "platform/video/video_types.h"
#include "platform/win_types.h"

using D3DCOLOR = DWORD;
using BOOL = int32_t;
// BOOL is a 32-bit integer, and by Windows convention any non-zero value counts as true, so
// compare with FALSE rather than with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr HRESULT D3D_OK = 0;
// The failure codes have the top bit set, which makes them negative as signed 32-bit numbers; that
// sign is what FAILED tests. The low word is the code itself: 0x0868 is 2152.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeHresult(0x8876017C);
constexpr HRESULT D3DERR_DEVICELOST = MakeHresult(0x88760868);
// Unlike D3DERR_DEVICELOST, which means waiting, this one says the device can be reset now, once
// the resources in D3DPOOL_DEFAULT are released.
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeHresult(0x88760869);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeHresult(0x8876086A);
constexpr HRESULT D3DERR_INVALIDCALL = MakeHresult(0x8876086C);

// Names list the channels from the highest bits down, so an A8R8G8B8 pixel lies in little-endian
// memory as blue, green, red, alpha.
enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_A1R5G5B5 = 25,
};

// The pool decides what a device reset costs: D3DPOOL_DEFAULT resources must be released and made
// again, managed and system-memory ones survive it.
enum D3DPOOL : uint32_t {
  D3DPOOL_DEFAULT = 0,
  D3DPOOL_MANAGED = 1,
  D3DPOOL_SYSTEMMEM = 2,
};

enum D3DRESOURCETYPE : uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_TEXTURE = 3,
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };
// After a present, DISCARD leaves the back buffer's contents undefined, so the whole frame must be
// redrawn; COPY keeps them.
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_COPY = 3 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
// A strip of n triangles takes n + 2 vertices, so a rectangle needs four vertices and a primitive
// count of 2.
enum D3DPRIMITIVETYPE : uint32_t { D3DPT_TRIANGLESTRIP = 5 };

constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x10;
constexpr DWORD D3DUSAGE_DONOTCLIP = 0x20;
constexpr DWORD D3DUSAGE_POINTS = 0x40;
constexpr DWORD D3DUSAGE_RTPATCHES = 0x80;
constexpr DWORD D3DUSAGE_NPATCHES = 0x100;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;
constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x400;
constexpr DWORD D3DUSAGE_DMAP = 0x4000;

constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr UINT D3D_SDK_VERSION = 32;
constexpr UINT D3DADAPTER_DEFAULT = 0;

constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0x0;
constexpr UINT D3DPRESENT_INTERVAL_ONE = 0x1;
constexpr UINT D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr DWORD D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;

// Each group of bits belongs to its own field of D3DCAPS9, and values repeat between groups: 0x20
// is a flip ability in Caps3 but the square-only rule in TextureCaps.
constexpr DWORD D3DCAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr DWORD D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD = 0x20;
constexpr DWORD D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x40;
constexpr DWORD D3DDEVCAPS_TLVERTEXVIDEOMEMORY = 0x80;
constexpr DWORD D3DDEVCAPS_TEXTUREVIDEOMEMORY = 0x200;
constexpr DWORD D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x400;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr DWORD D3DDEVCAPS2_STREAMOFFSET = 0x1;
// Each cull mode c has the bit D3DPMISCCAPS_CULLNONE << (c - 1).
constexpr DWORD D3DPMISCCAPS_CULLNONE = 0x10;
constexpr DWORD D3DPSHADECAPS_COLORGOURAUDRGB = 0x8;
constexpr DWORD D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x4000;
// POW2 and SQUAREONLY name the two size rules RoundToCaps applies: 300 x 200 becomes 512 x 256
// under the first, then 512 x 512 under both.
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x2;
constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x4;
constexpr DWORD D3DPTEXTURECAPS_SQUAREONLY = 0x20;
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x100;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x1000000;
constexpr DWORD D3DPTADDRESSCAPS_WRAP = 0x1;
// The low word: how many sets of texture co-ordinates a vertex may have.
constexpr DWORD D3DFVFCAPS_TEXCOORDCOUNTMASK = 0xFFFF;

// A lock that only reads: render targets allow it too.
constexpr DWORD D3DLOCK_READONLY = 0x10;

constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// These bits describe a vertex's memory, whose parts must follow in this order: four position
// floats already in screen space, a 32-bit colour, then two floats per texture co-ordinate set.
// All three together are 0x144 and make 28 bytes.
constexpr DWORD D3DFVF_XYZRHW = 0x4;
constexpr DWORD D3DFVF_DIFFUSE = 0x40;
// The number of co-ordinate sets is a count stored from bit 8 up, not a flag per set.
constexpr DWORD D3DFVF_TEX1 = 0x100;

enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_COLORVERTEX = 141,
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
};

constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
// Its capability bit is 0x10 << 2 = 0x40. Culling goes by winding on screen, so a mirrored
// rectangle can vanish unless D3DCULL_NONE is set.
constexpr DWORD D3DCULL_CCW = 3;

constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCCOLOR = 3;
// Paired with D3DBLEND_INVSRCALPHA this gives ordinary transparency: source x a + destination x (1
// - a). Its bit in the blend caps is 1 << 4 = 0x10.
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;

constexpr DWORD D3DMCS_COLOR1 = 1;

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
};

// Texture-stage operations the stand-in performs.
constexpr DWORD D3DTOP_DISABLE = 1;
constexpr DWORD D3DTOP_SELECTARG1 = 2;
constexpr DWORD D3DTOP_SELECTARG2 = 3;
constexpr DWORD D3DTOP_MODULATE = 4;
constexpr DWORD D3DTOP_ADD = 7;
// Computes argument 1 minus argument 2, so unlike MODULATE and ADD the order of the arguments
// matters.
constexpr DWORD D3DTOP_SUBTRACT = 10;
// Mixes the two arguments by the alpha of D3DRS_TEXTUREFACTOR: argument 1 x a + argument 2 x (1 -
// a). Its bit in TextureOpCaps is 1 << 13 = 0x2000.
constexpr DWORD D3DTOP_BLENDFACTORALPHA = 14;

// Texture-stage arguments.
constexpr DWORD D3DTA_DIFFUSE = 0;
// The result of the previous stage; in stage 0, which has none before it, it reads as the diffuse
// colour.
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;
constexpr DWORD D3DTA_TFACTOR = 3;

enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
};

constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTEXF_NONE = 0;
// Takes the nearest texel without blending, so colour-keyed texels, stored as transparent black,
// do not bleed into their neighbours.
constexpr DWORD D3DTEXF_POINT = 1;

struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
  DWORD Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  DWORD MultiSampleQuality = 0;
  // The size the texture really has, which may exceed the one asked for after rounding;
  // D3DXCreateTextureFromBitmap reads it back to bound its writing.
  UINT Width = 0;
  UINT Height = 0;
};

struct D3DLOCKED_RECT {
  // Bytes from one row to the next, possibly more than width x pixel size, so row y starts at
  // pBits + y x Pitch. Both members hold only until the unlock.
  int32_t Pitch = 0;
  void* pBits = nullptr;
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth = 0;
  UINT BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  UINT BackBufferCount = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  DWORD MultiSampleQuality = 0;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  HWND hDeviceWindow = nullptr;
  // The default 0 asks for full screen, which needs an explicit size and format; a window may
  // leave the size 0 to take its own.
  BOOL Windowed = 0;
  BOOL EnableAutoDepthStencil = 0;
  D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  DWORD Flags = 0;
  UINT FullScreen_RefreshRateInHz = 0;
  UINT PresentationInterval = 0;
};

struct D3DVSHADERCAPS2_0 {
  DWORD Caps = 0;
  int32_t DynamicFlowControlDepth = 0;
  int32_t NumTemps = 0;
  int32_t StaticFlowControlDepth = 0;
};

struct D3DPSHADERCAPS2_0 {
  DWORD Caps = 0;
  int32_t DynamicFlowControlDepth = 0;
  int32_t NumTemps = 0;
  int32_t StaticFlowControlDepth = 0;
  int32_t NumInstructionSlots = 0;
};

// The device capabilities, every field in Direct3D's order. Each blend
// factor b has the bit 1 << (b - 1) in the blend caps, each texture-stage
// operation o the bit 1 << (o - 1) in TextureOpCaps.
struct D3DCAPS9 {
  D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
  UINT AdapterOrdinal = 0;
  DWORD Caps = 0;
  DWORD Caps2 = 0;
  DWORD Caps3 = 0;
  DWORD PresentationIntervals = 0;
  DWORD CursorCaps = 0;
  DWORD DevCaps = 0;
  DWORD PrimitiveMiscCaps = 0;
  DWORD RasterCaps = 0;
  DWORD ZCmpCaps = 0;
  DWORD SrcBlendCaps = 0;
  DWORD DestBlendCaps = 0;
  DWORD AlphaCmpCaps = 0;
  DWORD ShadeCaps = 0;
  DWORD TextureCaps = 0;
  DWORD TextureFilterCaps = 0;
  DWORD CubeTextureFilterCaps = 0;
  DWORD VolumeTextureFilterCaps = 0;
  DWORD TextureAddressCaps = 0;
  DWORD VolumeTextureAddressCaps = 0;
  DWORD LineCaps = 0;
  DWORD MaxTextureWidth = 0;
  DWORD MaxTextureHeight = 0;
  DWORD MaxVolumeExtent = 0;
  DWORD MaxTextureRepeat = 0;
  DWORD MaxTextureAspectRatio = 0;
  DWORD MaxAnisotropy = 0;
  float MaxVertexW = 0;
  float GuardBandLeft = 0;
  float GuardBandTop = 0;
  float GuardBandRight = 0;
  float GuardBandBottom = 0;
  float ExtentsAdjust = 0;
  DWORD StencilCaps = 0;
  DWORD FVFCaps = 0;
  DWORD TextureOpCaps = 0;
  DWORD MaxTextureBlendStages = 0;
  DWORD MaxSimultaneousTextures = 0;
  DWORD VertexProcessingCaps = 0;
  DWORD MaxActiveLights = 0;
  DWORD MaxUserClipPlanes = 0;
  DWORD MaxVertexBlendMatrices = 0;
  DWORD MaxVertexBlendMatrixIndex = 0;
  float MaxPointSize = 0;
  DWORD MaxPrimitiveCount = 0;
  DWORD MaxVertexIndex = 0;
  DWORD MaxStreams = 0;
  DWORD MaxStreamStride = 0;
  DWORD VertexShaderVersion = 0;
  DWORD MaxVertexShaderConst = 0;
  DWORD PixelShaderVersion = 0;
  float PixelShader1xMaxValue = 0;
  DWORD DevCaps2 = 0;
  float MaxNpatchTessellationLevel = 0;
  DWORD Reserved5 = 0;
  UINT MasterAdapterOrdinal = 0;
  UINT AdapterOrdinalInGroup = 0;
  UINT NumberOfAdaptersInGroup = 0;
  DWORD DeclTypes = 0;
  DWORD NumSimultaneousRTs = 0;
  DWORD StretchRectFilterCaps = 0;
  D3DVSHADERCAPS2_0 VS20Caps;
  D3DPSHADERCAPS2_0 PS20Caps;
  DWORD VertexTextureFilterCaps = 0;
  DWORD MaxVShaderInstructionsExecuted = 0;
  DWORD MaxPShaderInstructionsExecuted = 0;
  DWORD MaxVertexShader30InstructionSlots = 0;
  DWORD MaxPixelShader30InstructionSlots = 0;
};

// A 64-bit number in its two halves.
struct LARGE_INTEGER {
  // The low half is unsigned and the high half signed: the number is HighPart x 2^32 + LowPart.
  DWORD LowPart = 0;
  LONG HighPart = 0;
};

// Who made the adapter's driver, and its version: four 16-bit parts, the
// high word of HighPart first.
struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512] = {};
  LARGE_INTEGER DriverVersion;
};

struct D3DDISPLAYMODE {
  UINT Width = 0;
  UINT Height = 0;
  UINT RefreshRate = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
};

// The right and bottom edges are exclusive: x1 = 10 and x2 = 20 cover ten columns, 10 to 19.
struct D3DRECT {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};
