/*
 * Checks the Direct3D 9 objects from the outside, by result codes, reference counts and the pixels
 * that end up in textures, back buffers and the output. The fixture owns one Direct3D object and
 * one device; a test sets the machine up through VideoSettings() and output_, creates the device,
 * makes resources, draws inside a scene and reads the target back. Resources must be released
 * before the fixture goes, because its destructor expects the device's count to fall to 0. Tests
 * that release the device themselves set the members to null, so the destructor leaves them alone.
 */
#include "platform/video/direct3d9.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/video/d3dx9.h"
#include "test_util.h"
#include "video_test_util.h"

namespace {

class Direct3D9Test : public testutil::VideoTest {
 protected:
  // Either pointer may be null here: some tests create no device, and some have already released
  // what they made. The device goes first, and its returned count is the leak check for the whole
  // test body.
  ~Direct3D9Test() override {
    if (device_ != nullptr) {
      EXPECT_EQ(device_->Release(), 0u) << "resources left alive";
    }
    if (d3d_ != nullptr) d3d_->Release();
  }

  // Windowed devices pass a size of 0 and take the client area instead, so output_ has to be given
  // its client rectangle before this call. Full-screen devices are 8 x 4 at 60 Hz. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  void CreateDevice(D3DFORMAT format, bool windowed, UINT interval = D3DPRESENT_INTERVAL_IMMEDIATE) {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    // Creation writes the chosen size, format and buffer count back into the parameters. Clearing
    // them keeps a second device in the same test from inheriting them, and the member keeps them
    // for a later Reset.
    params_ = D3DPRESENT_PARAMETERS{};
    params_.BackBufferFormat = format;
    params_.Windowed = windowed;
    params_.BackBufferWidth = windowed ? 0 : 8;
    params_.BackBufferHeight = windowed ? 0 : 4;
    params_.FullScreen_RefreshRateInHz = windowed ? 0 : 60;
    // The turned-picture test locks the back buffer to fill it with noise, which needs this flag.
    params_.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    params_.PresentationInterval = interval;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params_, &device_),
              D3D_OK);
  }

  // The caller owns the returned reference and must release it before the device. A failure is
  // recorded but does not stop the test, and the result is then null.
  IDirect3DTexture9* Texture(UINT w, UINT h, DWORD usage, D3DPOOL pool, D3DFORMAT format = D3DFMT_A8R8G8B8) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, usage, format, pool, &texture, nullptr), D3D_OK);
    return texture;
  }

  // The library's default states and one quad of the given texture (or
  // colour) over the whole of a w x h target.
  void DrawQuad(IDirect3DTexture9* texture, float w, float h, D3DCOLOR diffuse) {
    // Pixel centres lie on whole coordinates in Direct3D 9, so the quad starts at -0.5 to cover
    // pixels 0 to w - 1 fully. For w = 8, pixel 0 lies half a pixel inside the edge and gets u =
    // 0.5 / 8, the middle of texel 0 of an 8-texel row, so texels and pixels match one to one.
    const cTLVertex v[4] = {{-0.5f, -0.5f, 0, 1, diffuse, 0, 0},
                            {-0.5f, h - 0.5f, 0, 1, diffuse, 0, 1},
                            {w - 0.5f, -0.5f, 0, 1, diffuse, 1, 0},
                            {w - 0.5f, h - 0.5f, 0, 1, diffuse, 1, 1}};
    // Without a texture both stages pick argument 2, the vertex colour. With one, the colour is
    // texture times vertex colour, but the alpha is the texture's alone, so the alpha in diffuse
    // has no effect.
    DrawStrip(texture, v, texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2,
              texture ? D3DTOP_SELECTARG1 : D3DTOP_SELECTARG2);
  }

  // A strip of four vertices drawn with the library's blend (source alpha
  // over the target) and the stage's operations on the texture and the
  // vertex colour.
  void DrawStrip(IDirect3DTexture9* texture, const cTLVertex (&v)[4], DWORD colorOp, DWORD alphaOp) {
    // The strips run top left, bottom left, top right, which is counter-clockwise on the screen.
    // The default mode, D3DCULL_CCW, would drop them.
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Only argument 2 is set; argument 1 stays at its default, the texture. SELECTARG1 therefore
    // means the texel and SELECTARG2 the vertex colour.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    device_->SetTexture(0, texture);
    device_->SetStreamSource(0, vb, 0, sizeof(cTLVertex));
    // The format must be the one the buffer was created with, and the stride above must be the
    // size of the vertex it describes.
    device_->SetFVF(0x144);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    // Stream 0 and stage 0 still name the buffer and the texture after this. The destructor
    // nevertheless expects the device's count to reach 0, so such bindings must not keep the
    // device alive.
    vb->Release();
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  D3DPRESENT_PARAMETERS params_;
};

TEST_F(Direct3D9Test, AWindowedDeviceTakesTheClientSizeAndTheDesktopFormat) {
  // The size is the rectangle's extent, not its corner: 330 - 10 = 320 and 250 - 10 = 240. The 0
  // in the width, height and buffer count and the unknown format are all replaced during creation.
  output_.SetClientRect(RECT{10, 10, 330, 250});
  CreateDevice(D3DFMT_UNKNOWN, true);
  EXPECT_EQ(params_.BackBufferWidth, 320u);
  EXPECT_EQ(params_.BackBufferHeight, 240u);
  EXPECT_EQ(params_.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(params_.BackBufferCount, 1u);
}

TEST_F(Direct3D9Test, CreationFallsBackAndFailsAsTheMachineSays) {
  // With this off, a request for hardware vertex processing fails and the caller has to ask again
  // for software processing, as the last creation below does with the same 16-bit format.
  VideoSettings().hardwareVertexProcessing = false;
  d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS p;
  p.Windowed = TRUE;
  p.BackBufferFormat = D3DFMT_R5G6B5;
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_),
            D3DERR_NOTAVAILABLE);
  // A failed creation must leave the pointer null, otherwise the destructor would release
  // something that was never made.
  EXPECT_EQ(device_, nullptr);
  p.BackBufferFormat = D3DFMT_A8R8G8B8;  // not a back-buffer format
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device_),
            D3DERR_INVALIDCALL);
  p.BackBufferFormat = D3DFMT_R5G6B5;
  EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
  // A version number other than D3D_SDK_VERSION gives no object at all. The object made earlier
  // stays valid after direct3DAvailable is turned off, and the destructor still releases it and
  // the device.
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  VideoSettings().direct3DAvailable = false;
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

TEST_F(Direct3D9Test, TexturesFollowTheCapabilities) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  struct Case {
    const char* name;
    bool pow2, square;
    UINT w, h;
    DWORD usage;
    D3DPOOL pool;
    D3DFORMAT format;
    HRESULT result;
  };
  // Each refused row breaks one rule. 128 x 64 passes the power-of-two rule and fails only once
  // squares are demanded; 8193 is one past the default maximum of 8192; a render target is refused
  // in the managed pool; and R5G6B5 serves back buffers but not textures.
  const std::vector<Case> cases = {
      {"any size", false, false, 100, 60, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8, D3D_OK},
      {"power of two needed", true, false, 100, 64, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"power of two given", true, false, 128, 64, 0, D3DPOOL_MANAGED, D3DFMT_A1R5G5B5, D3D_OK},
      {"square needed", true, true, 128, 64, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"past the maximum", false, false, 8193, 1, 0, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"render target managed", false, false, 8, 8, D3DUSAGE_RENDERTARGET, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8,
       D3DERR_INVALIDCALL},
      {"back-buffer format", false, false, 8, 8, 0, D3DPOOL_MANAGED, D3DFMT_R5G6B5, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limits are changed while the device is alive, so CreateTexture has to read them at the
    // time of the call and not keep a copy from its creation.
    VideoSettings().texturesPow2 = c.pow2;
    VideoSettings().texturesSquareOnly = c.square;
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(c.w, c.h, 1, c.usage, c.format, c.pool, &texture, nullptr), c.result);
    if (texture != nullptr) texture->Release();
  }
}

// Every value a caps field counts (a blend factor, a stage operation, a cull
// mode) is claimed exactly when the device takes it, and the counted limits
// are where the device starts refusing.
TEST_F(Direct3D9Test, TheCapsClaimWhatTheDeviceTakesAndNoMore) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  D3DCAPS9 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  // One row ties a caps field to the call that takes the value. firstBit is the flag that stands
  // for value 1, and value v is claimed by the flag v - 1 places above it.
  struct Case {
    const char* name;
    DWORD claimed;
    DWORD firstBit;
    std::function<HRESULT(DWORD)> take;
  };
  const std::vector<Case> cases = {
      {"source blend", caps.SrcBlendCaps, 1, [&](DWORD v) { return device_->SetRenderState(D3DRS_SRCBLEND, v); }},
      {"destination blend", caps.DestBlendCaps, 1,
       [&](DWORD v) { return device_->SetRenderState(D3DRS_DESTBLEND, v); }},
      {"colour operation", caps.TextureOpCaps, 1,
       [&](DWORD v) { return device_->SetTextureStageState(0, D3DTSS_COLOROP, v); }},
      {"alpha operation", caps.TextureOpCaps, 1,
       [&](DWORD v) { return device_->SetTextureStageState(0, D3DTSS_ALPHAOP, v); }},
      {"cull mode", caps.PrimitiveMiscCaps, D3DPMISCCAPS_CULLNONE,
       [&](DWORD v) { return device_->SetRenderState(D3DRS_CULLMODE, v); }},
  };
  for (const Case& c : cases) {
    // 26 is D3DTOP_LERP, the highest stage operation. The other settings have fewer values, so the
    // upper rounds check that values past their end are refused and unclaimed. For the cull mode
    // those rounds fall on unrelated flags of PrimitiveMiscCaps, so claiming one of these would
    // fail this test too.
    for (DWORD v = 1; v <= 26; ++v) {
      // D3DTOP_MODULATE is 4, so its flag is 1 << 3. The shift is done in 64 bits and then cut to
      // 32, so a flag that ran past bit 31 would become 0, meaning not claimed.
      const DWORD bit = static_cast<DWORD>(uint64_t{c.firstBit} << (v - 1));
      EXPECT_EQ(SUCCEEDED(c.take(v)), (c.claimed & bit) != 0) << c.name << " " << v;
    }
  }
  // The loop would also pass if the caps claimed nothing and the device refused everything. This
  // line rules that out for the operation the drawing relies on.
  EXPECT_NE(caps.TextureOpCaps & (1u << (D3DTOP_MODULATE - 1)), 0u);

  EXPECT_EQ(caps.MaxTextureBlendStages, 1u);
  // Stages count from 0, so the number of stages is itself the first index out of range. The same
  // holds for the textures and, further down, for the streams.
  EXPECT_EQ(device_->SetTextureStageState(caps.MaxTextureBlendStages, D3DTSS_COLOROP, D3DTOP_MODULATE),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(caps.MaxSimultaneousTextures, 1u);
  EXPECT_EQ(device_->SetTexture(caps.MaxSimultaneousTextures, nullptr), D3DERR_INVALIDCALL);
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  // The last stream with the largest stride must be taken; one stream more, or a stride four bytes
  // longer, must not.
  EXPECT_EQ(device_->SetStreamSource(caps.MaxStreams - 1, vb, 0, caps.MaxStreamStride), D3D_OK);
  EXPECT_EQ(device_->SetStreamSource(caps.MaxStreams, vb, 0, caps.MaxStreamStride), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetStreamSource(0, vb, 0, caps.MaxStreamStride + 4), D3DERR_INVALIDCALL);
  vb->Release();
  IDirect3DTexture9* texture = nullptr;
  // System memory keeps this creation independent of the video memory left, so only the size limit
  // can refuse it.
  EXPECT_EQ(device_->CreateTexture(caps.MaxTextureWidth, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr),
            D3D_OK);
  texture->Release();
}

TEST_F(Direct3D9Test, TheCapsFollowTheMachine) {
  // Caps come from the Direct3D object, so no device is needed. They are asked for twice from the
  // same object, which shows that they follow the settings at the time of the call.
  d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  D3DCAPS9 caps;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY), 0u);
  EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
  EXPECT_EQ(caps.MaxTextureAspectRatio, 8192u);
  VideoSettings().texturesPow2 = true;
  VideoSettings().texturesSquareOnly = true;
  VideoSettings().hardwareVertexProcessing = false;
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY),
            D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY);
  EXPECT_EQ(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);  // so hardware vertex processing is refused
  // Where only squares are allowed, width and height are equal, so the largest ratio drops from
  // 8192 to 1.
  EXPECT_EQ(caps.MaxTextureAspectRatio, 1u);
}

// A format check says D3D_OK exactly when the device then makes the
// resource: textures of the texture formats with the usages it honours,
// plain surfaces of every format it knows, for any display format.
TEST_F(Direct3D9Test, FormatChecksAnswerWhatTheDeviceMakes) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5};
  const DWORD usages[] = {0, D3DUSAGE_RENDERTARGET, D3DUSAGE_DYNAMIC, D3DUSAGE_DEPTHSTENCIL, D3DUSAGE_AUTOGENMIPMAP,
                          D3DUSAGE_DMAP};
  // The device is the same for the three display formats, so what it makes cannot change, and
  // neither may the answer of the check.
  for (D3DFORMAT display : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5}) {
    for (D3DFORMAT format : formats) {
      for (DWORD usage : usages) {
        SCOPED_TRACE(testing::Message() << "display " << display << " format " << format << " usage " << usage);
        const HRESULT asTexture = d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, usage, D3DRTYPE_TEXTURE, format);
        IDirect3DTexture9* texture = nullptr;
        // A render target is refused in the managed pool whatever its format. It is tried in the
        // default pool, so that the outcome depends on format and usage alone.
        const D3DPOOL pool = usage == D3DUSAGE_RENDERTARGET ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
        const bool textureMade = device_->CreateTexture(8, 8, 1, usage, format, pool, &texture, nullptr) == D3D_OK;
        EXPECT_EQ(asTexture, textureMade ? D3D_OK : D3DERR_NOTAVAILABLE);
        if (texture != nullptr) texture->Release();

        // With a usage other than 0 no surface is tried and the pointer stays null, so the check
        // must answer D3DERR_NOTAVAILABLE even for a render-target surface.
        const HRESULT asSurface = d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, usage, D3DRTYPE_SURFACE, format);
        IDirect3DSurface9* surface = nullptr;
        // Only plain surfaces are made, and they take no usage.
        const bool surfaceMade =
            usage == 0 && device_->CreateOffscreenPlainSurface(8, 8, format, D3DPOOL_SYSTEMMEM, &surface, nullptr) == D3D_OK;
        EXPECT_EQ(asSurface, surfaceMade ? D3D_OK : D3DERR_NOTAVAILABLE);
        if (surface != nullptr) surface->Release();
      }
    }
  }
}

TEST_F(Direct3D9Test, FormatChecksRefuseWhatIsNoQuestion) {
  d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  struct Case {
    const char* name;
    UINT adapter;
    D3DFORMAT display;
    DWORD usage;
    HRESULT result;
  };
  // Two kinds of refusal are kept apart: D3DERR_INVALIDCALL for a question that makes no sense,
  // such as a buffer usage on a picture, and D3DERR_NOTAVAILABLE for a proper question whose
  // answer is no. The format asked about is A8R8G8B8 throughout, which textures and surfaces both
  // take, so the refusal comes from the column that differs.
  const std::vector<Case> cases = {
      {"a second adapter", 1, D3DFMT_X8R8G8B8, 0, D3DERR_INVALIDCALL},
      {"a display format no display takes", 0, D3DFMT_A8R8G8B8, 0, D3DERR_NOTAVAILABLE},
      {"write-only", 0, D3DFMT_X8R8G8B8, D3DUSAGE_WRITEONLY, D3DERR_INVALIDCALL},
      {"software processing", 0, D3DFMT_X8R8G8B8, D3DUSAGE_SOFTWAREPROCESSING, D3DERR_INVALIDCALL},
      {"no clipping", 0, D3DFMT_X8R8G8B8, D3DUSAGE_DONOTCLIP, D3DERR_INVALIDCALL},
      {"points", 0, D3DFMT_X8R8G8B8, D3DUSAGE_POINTS, D3DERR_INVALIDCALL},
      {"patches", 0, D3DFMT_X8R8G8B8, D3DUSAGE_RTPATCHES | D3DUSAGE_NPATCHES, D3DERR_INVALIDCALL},
      {"a render target with a buffer usage", 0, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET | D3DUSAGE_WRITEONLY,
       D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases)
    for (D3DRESOURCETYPE type : {D3DRTYPE_SURFACE, D3DRTYPE_TEXTURE})
      EXPECT_EQ(d3d_->CheckDeviceFormat(c.adapter, D3DDEVTYPE_HAL, c.display, c.usage, type, D3DFMT_A8R8G8B8), c.result)
          << c.name << " " << type;
  D3DCAPS9 caps;
  D3DADAPTER_IDENTIFIER9 id;
  // Adapter 1 does not exist for the other queries either, and a missing output structure is
  // reported as an error instead of being written to.
  EXPECT_EQ(d3d_->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d_->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d_->GetAdapterIdentifier(0, 0, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(Direct3D9Test, OnlyLockableMemoryLocks) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  IDirect3DTexture9* target = Texture(4, 4, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
  IDirect3DTexture9* managed = Texture(4, 4, 0, D3DPOOL_MANAGED);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // Four texels of four bytes make a row of 16 bytes.
  EXPECT_EQ(locked.Pitch, 16);
  // Locks do not nest: a second lock is refused while the first is held, and it leaves the first
  // in force, since one unlock then succeeds and the next one fails.
  EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(managed->UnlockRect(0), D3D_OK);
  EXPECT_EQ(managed->UnlockRect(0), D3DERR_INVALIDCALL);
  target->Release();
  managed->Release();
}

TEST_F(Direct3D9Test, AStripLongerThanTheStreamIsRefusedWhateverItsCount) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  // The vertices are all zero, so the accepted draw covers no area. Only the range check matters
  // here.
  const cTLVertex quad[4] = {};
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  device_->SetStreamSource(0, vb, 0, sizeof(cTLVertex));
  device_->SetFVF(0x144);
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  // A strip of n triangles reads n + 2 vertices, so two triangles use exactly the four in the
  // buffer.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // One vertex past the end, a start past it, a count that would make room
  // for billions of vertices, and one whose vertex count wraps 32 bits.
  for (const auto& [start, primitives] : {std::pair<UINT, UINT>{0, 3}, {3, 2}, {0, 0xFFFFFFF0u}, {0, 0xFFFFFFFFu}})
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, start, primitives), D3DERR_INVALIDCALL)
        << start << " " << primitives;
  device_->EndScene();
  vb->Release();
}

// Copies the values row by row in the buffer's own pixel format. The copy matters where a second
// draw follows, because the buffer itself is overwritten.
std::vector<uint32_t> Pixels(const cPixelBuffer& buffer) {
  std::vector<uint32_t> out;
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x) out.push_back(buffer.Pixel(x, y));
  return out;
}

// A strip read from memory draws what the same strip draws from a vertex
// buffer, quads and longer strips alike; stream 0 is unset after it, and
// the rules of drawing hold as for DrawPrimitive.
TEST_F(Direct3D9Test, AStripFromMemoryDrawsAsFromAVertexBuffer) {
  // Full screen gives the 8 x 4 back buffer that the comparison below counts on.
  CreateDevice(D3DFMT_X8R8G8B8, false);
  IDirect3DTexture9* texture = Texture(8, 4, 0, D3DPOOL_MANAGED);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  // The flat index runs over 8 x 4 texels and counts on rows that follow each other without a gap.
  // The multiplier makes neighbouring texels differ; from i = 26 the product passes 24 bits and
  // turns the alpha from 0x80 into 0x81.
  for (int i = 0; i < 32; ++i) static_cast<uint32_t*>(locked.pBits)[i] = 0x80000000u | (0x0A0B0Cu * static_cast<uint32_t>(i));
  texture->UnlockRect(0);
  // Edges off the pixel grid, a colour that changes from vertex to vertex and a u that falls from
  // 1 to -0.25 make the two paths agree on interpolation, coverage and wrapping. The first four
  // vertices form the quad of the first round.
  const cTLVertex strip[6] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},     {-0.5f, 3.5f, 0, 1, 0xC0FF8040, 1, 1},
                              {3.25f, -0.5f, 0, 1, 0xFFFFFFFF, 0.5f, 0},   {2.5f, 3.5f, 0, 1, 0x80FFFFFF, 0.5f, 1},
                              {7.5f, 0.75f, 0, 1, 0xFF00FF00, -0.25f, 0}, {7.5f, 3.5f, 0, 1, 0xFFFFFFFF, 0, 1}};
  IDirect3DSurface9* back = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  for (const int vertices : {4, 6}) {
    SCOPED_TRACE(vertices);
    const auto primitives = static_cast<UINT>(vertices - 2);
    IDirect3DVertexBuffer9* vb = nullptr;
    // The buffer holds all six vertices in both rounds; the primitive count decides how many are
    // read.
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof strip, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, strip, sizeof strip);
    vb->Unlock();
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetTexture(0, texture);
    device_->SetFVF(0x144);
    // Set again in each round, because DrawPrimitiveUP unsets stream 0 at the end of the previous
    // one.
    device_->SetStreamSource(0, vb, 0, sizeof(cTLVertex));
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, primitives), D3D_OK);
    const std::vector<uint32_t> fromBuffer = Pixels(back->Pixels());
    // The draws blend with what is there, so the second needs the same background as the first.
    // Without this clear it would blend over the first strip and differ.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, primitives, strip, sizeof(cTLVertex)), D3D_OK);
    EXPECT_TRUE(testutil::SamePixels(Pixels(back->Pixels()), fromBuffer, 8, 4));
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, primitives), D3DERR_INVALIDCALL) << "stream 0 still set";
    // No primitives, no vertices and a stride that is not the vertex size are refused one by one
    // while the scene is still open, so the scene rule cannot be the cause.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, strip, sizeof(cTLVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, primitives, nullptr, sizeof(cTLVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, primitives, strip, 32), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, primitives, strip, sizeof(cTLVertex)), D3DERR_INVALIDCALL)
        << "outside a scene";
    vb->Release();
  }
  back->Release();
  texture->Release();
}

TEST_F(Direct3D9Test, DrawingFollowsTheDriversRules) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  IDirect3DTexture9* system = Texture(4, 4, D3DUSAGE_DYNAMIC, D3DPOOL_SYSTEMMEM);
  IDirect3DTexture9* managed = Texture(4, 4, 0, D3DPOOL_MANAGED);
  IDirect3DSurface9* level = nullptr;
  managed->GetSurfaceLevel(0, &level);
  // The pool decides what a texture may be used for: system memory cannot be sampled, and a
  // managed level cannot be drawn into.
  EXPECT_EQ(device_->SetTexture(0, system), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderTarget(0, level), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, 9), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, 5), D3DERR_INVALIDCALL);
  // A scene must be opened before it is closed, cannot be opened twice and must be closed before
  // Present. The second BeginScene fails without ending the first, so the EndScene below still has
  // one to close.
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  device_->EndScene();
  level->Release();
  system->Release();
  managed->Release();
}

TEST_F(Direct3D9Test, RenderTargetsAreReadBackAndUploaded) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  IDirect3DTexture9* target = Texture(4, 2, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
  IDirect3DSurface9* level = nullptr;
  target->GetSurfaceLevel(0, &level);
  IDirect3DSurface9* copy = nullptr;
  // The copy has the size and format of the target. GetRenderTargetData does not stretch, which
  // the 2 x 2 surface at the end shows.
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, level), D3D_OK);
  // The right and bottom edges are exclusive, so the clear touches pixels 1 and 2 of row 0. Pixel
  // 0 keeps the 0 of a new target.
  const D3DRECT rect{1, 0, 3, 1};
  ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, 0x80123456, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device_->GetRenderTargetData(level, copy), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
  auto* pixels = static_cast<uint32_t*>(locked.pBits);
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[1], 0x80123456u);
  // Pixel 3 lies outside the cleared rectangle, so finding this value in the target afterwards
  // proves that the upload carried it and not the clear.
  pixels[3] = 0xFFABCDEF;
  copy->UnlockRect();
  ASSERT_EQ(device_->UpdateSurface(copy, nullptr, level, nullptr), D3D_OK);
  EXPECT_EQ(level->Pixels().Pixel(3, 0), 0xFFABCDEFu);
  IDirect3DSurface9* wrongSize = nullptr;
  device_->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &wrongSize, nullptr);
  EXPECT_EQ(device_->GetRenderTargetData(level, wrongSize), D3DERR_INVALIDCALL);
  for (auto* s : {level, copy, wrongSize}) s->Release();
  target->Release();
}

TEST_F(Direct3D9Test, PresentHandsTheBackBufferToTheOutputAtTheAskedRate) {
  struct Case {
    bool windowed;
    UINT interval;
    int syncRate;
  };
  output_.SetDesktopMode(DisplayMode{1920, 1080, 32, 75});
  // An immediate interval gives rate 0, no waiting. The default interval follows the desktop's 75
  // Hz in a window, and the 60 Hz that CreateDevice asks for in full screen.
  for (const Case& c : {Case{true, D3DPRESENT_INTERVAL_IMMEDIATE, 0}, Case{true, D3DPRESENT_INTERVAL_DEFAULT, 75},
                        Case{false, D3DPRESENT_INTERVAL_DEFAULT, 60}}) {
    CreateDevice(D3DFMT_R5G6B5, c.windowed, c.interval);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(output_.LastSyncRate(), c.syncRate);
    // The back buffer holds 16-bit pixels while the frame is read as 32-bit ARGB, so full red has
    // to widen from 31 to 255.
    EXPECT_EQ(output_.LastFrame()[0], 0xFFFF0000u);
    // Each round makes its own pair of objects. The pointers are cleared so that the destructor
    // does not release the last pair a second time.
    device_->Release();
    d3d_->Release();
    device_ = nullptr;
    d3d_ = nullptr;
  }
}

TEST_F(Direct3D9Test, ATexturedQuadReachesTheBackBuffer) {
  CreateDevice(D3DFMT_A1R5G5B5, false);
  IDirect3DTexture9* texture = Texture(8, 4, 0, D3DPOOL_MANAGED, D3DFMT_A1R5G5B5);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  static_cast<uint16_t*>(locked.pBits)[0] = 0xFFFF;  // opaque white; the rest transparent
  texture->UnlockRect(0);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  DrawQuad(texture, 8, 4, 0xFFFFFFFF);
  IDirect3DSurface9* back = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  // The values are in the target's 1-5-5-5 format. White stays 0xFFFF, and beside it the clear
  // colour shows through the transparent texel: the alpha bit 0x8000 plus blue 31, 0x801F.
  EXPECT_EQ(back->Pixels().Pixel(0, 0), 0xFFFFu);
  EXPECT_EQ(back->Pixels().Pixel(1, 0), 0x801Fu);
  back->Release();
  texture->Release();
}

// A picture turned as the drawing library turns it by a quad: w x h texels
// at (sx, sy) of a tw x th texture about the pivot (cx, cy) of the picture,
// which lands on the target's point (x, y), scaled by `scale`.
struct TurnedPicture {
  float x, y, w, h, cx, cy, degrees, sx, sy, scale;

  // The corners are measured from the pivot, turned, scaled and only then moved to (x, y). For 63
  // x 47 about (31, 23) at 90 degrees and (40, 30), the top left (-31, -23) goes to about (62.5,
  // -1.5), which is clockwise on the screen. The scale is folded into sine and cosine, so it
  // applies to both axes.
  void Corners(float tw, float th, D3DCOLOR diffuse, cTLVertex (&out)[4]) const {
    const float a = degrees * 0.017453292f, sine = std::sin(a) * scale, cosine = std::cos(a) * scale;
    auto corner = [&](float px, float py, float u, float v) {
      return cTLVertex{px * cosine - py * sine + x - 0.5f, px * sine + py * cosine + y - 0.5f, 0, 1, diffuse, u, v};
    };
    // The coordinates may leave 0 to 1, and the texture then repeats. For sx = -7 and w = 64 on 61
    // texels, u runs from -7/61 to 57/61; for sy = 9 and h = 64 on 50 texels, v runs from 9/50 to
    // 73/50.
    const float u0 = sx / tw, v0 = sy / th, u1 = (sx + w) / tw, v1 = (sy + h) / th;
    out[0] = corner(-cx, -cy, u0, v0);
    out[1] = corner(-cx, h - cy, u0, v1);
    out[2] = corner(w - cx, -cy, u1, v0);
    out[3] = corner(w - cx, h - cy, u1, v1);
  }
};

// Turned pictures on the back buffer at both depths, in the stage states
// the game draws pictures with: the texture as it is (keyed texels
// transparent), see-through by the vertex alpha, the alpha stage off
// (every texel opaque), and tinted by adding the vertex colour. Angles of
// every quadrant, odd sizes, pictures past each edge of the target,
// reaching past the texture (which wraps), stretched and squeezed. Texels
// and target pixels are scattered, some texels half see-through. The
// checksums are what the per-pixel rasterizer drew: every faster path must
// draw the same pixels.
TEST_F(Direct3D9Test, TurnedPicturesDrawWhatTheyDrewAtBothDepths) {
  const TurnedPicture pictures[] = {
      {41, 29, 61, 45, 30, 22, 30, 0, 0, 1},      {41, 29, 61, 45, 30, 22, 120, 0, 0, 1},
      {41, 29, 61, 45, 30, 22, 210, 3, 5, 1},     {41, 29, 61, 45, 30, 22, 300, 0, 0, 1},
      {40, 30, 63, 47, 31, 23, 90, 0, 0, 1},      {40, 30, 63, 47, 31, 23, 180, 0, 0, 1},
      {41, 29, 61, 45, 30, 22, 1, 0, 0, 1},       {3, 55, 61, 45, 30, 22, 77, 0, 0, 1},
      {80, 2, 63, 47, 10, 40, 333, 0, 0, 1},      {41, 29, 64, 64, 32, 32, 45, -7, 9, 1.3f},
      {41, 29, 61, 45, 30, 22, 250, 0, 0, 1.37f}, {41, 29, 61, 45, 30, 22, 20, 0, 0, 0.61f},
  };
  struct Stage {
    const char* name;
    DWORD colorOp, alphaOp;
    D3DCOLOR diffuse;
  };
  // White leaves the texture's colour unchanged under modulation, so the first three rows differ
  // in alpha only. The last adds the vertex colour to the texel, and a channel that would pass 255
  // stops there.
  const Stage stages[] = {
      {"texture", D3DTOP_MODULATE, D3DTOP_SELECTARG1, 0xFFFFFFFF},
      {"see-through", D3DTOP_MODULATE, D3DTOP_MODULATE, 0x80FFFFFF},
      {"alpha off", D3DTOP_MODULATE, D3DTOP_DISABLE, 0xFFFFFFFF},
      {"added tint", D3DTOP_ADD, D3DTOP_SELECTARG1, 0xFF402010},
  };
  // The checksums stand in the order of the stages above. Adding, removing or reordering stages or
  // pictures changes the noise that later draws see, so it changes the sums too.
  struct Depth {
    D3DFORMAT target, texture;
    uint64_t checksums[std::size(stages)];
  };
  const Depth depths[] = {
      {D3DFMT_X8R8G8B8,
       D3DFMT_A8R8G8B8,
       {0x2af3fa386db7c61au, 0x5799b4c6f045eac3u, 0xd06ac7bd2ca76dc2u, 0xe55ba4e20a6550f7u}},
      {D3DFMT_R5G6B5,
       D3DFMT_A1R5G5B5,
       {0x31ff549c452a50ccu, 0xd1bfa14654b76c4cu, 0xf6c0fe92ddae6235u, 0x56601379613ce742u}},
  };
  constexpr int kWidth = 83, kHeight = 59;
  // Rows of texels end short of the rows' pitch.
  constexpr int kTextureWidth = 61, kTextureHeight = 50;
  // Has to come before CreateDevice, which takes the client size for a windowed back buffer.
  output_.SetClientRect(RECT{0, 0, kWidth, kHeight});
  for (const Depth& depth : depths) {
    SCOPED_TRACE(depth.target);
    CreateDevice(depth.target, true);
    // The seed starts afresh for each depth, so the sums of one depth do not depend on the other.
    // Within a depth it runs on through the texture and all the backgrounds.
    uint32_t seed = 7;
    // A linear congruential generator; the shift drops the lowest bits, which repeat after short
    // periods. The first value is (7 x 214013 + 2531011) >> 8 = 15738.
    auto next = [&seed] { return (seed = seed * 214013 + 2531011) >> 8; };
    IDirect3DTexture9* texture = Texture(kTextureWidth, kTextureHeight, 0, D3DPOOL_MANAGED, depth.texture);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < kTextureHeight; ++y)
      for (int x = 0; x < kTextureWidth; ++x) {
        // Opaque stands twice, so about half the texels are opaque, a quarter transparent and a
        // quarter half see-through.
        const uint32_t alphas[4] = {0, 0xFF, 0xFF, 0x80};
        const uint32_t argb = (next() & 0xFFFFFF) | alphas[next() % 4] << 24;
        // Rows are found by the pitch, because 61 texels of 2 bytes end at byte 122 and the next
        // row may start later.
        auto* row = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
        if (depth.texture == D3DFMT_A8R8G8B8)
          reinterpret_cast<uint32_t*>(row)[x] = argb;
        else
          reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(ArgbToPixel(PixelFormat::A1R5G5B5, argb));
      }
    texture->UnlockRect(0);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Only the bytes of visible pixels are filled and summed. At 16 bits a row has 83 x 2 = 166 of
    // them, and the padding up to the pitch must not enter the checksum.
    const int rowBytes = kWidth * back->Pixels().BytesPerPixel();
    for (size_t s = 0; s < std::size(stages); ++s) {
      SCOPED_TRACE(stages[s].name);
      uint64_t checksum = 14695981039346656037u;  // FNV-1a of the target after each picture
      for (const TurnedPicture& picture : pictures) {
        // Fresh noise goes in before each picture, so blending meets varied target pixels and a
        // picture does not depend on the one drawn before it.
        ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < rowBytes; ++x)
            static_cast<uint8_t*>(locked.pBits)[y * locked.Pitch + x] = static_cast<uint8_t>(next());
        back->UnlockRect();
        cTLVertex quad[4];
        picture.Corners(kTextureWidth, kTextureHeight, stages[s].diffuse, quad);
        DrawStrip(texture, quad, stages[s].colorOp, stages[s].alphaOp);
        // The sum runs on over all the pictures of a stage, pixels outside the quad included, so a
        // stray write changes it as much as a wrong texel does.
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < rowBytes; ++x) checksum = (checksum ^ back->Pixels().Row(y)[x]) * 1099511628211u;
      }
      // A mismatch prints the sum in hexadecimal, as the table writes it.
      EXPECT_EQ(checksum, depth.checksums[s]) << std::hex << checksum;
    }
    // The back buffer and the texture go before the device. Clearing the two pointers leaves
    // nothing for the destructor after the last depth.
    back->Release();
    texture->Release();
    device_->Release();
    d3d_->Release();
    device_ = nullptr;
    d3d_ = nullptr;
  }
}

TEST_F(Direct3D9Test, ALostDeviceResetsOnceItsVideoResourcesAreGone) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  IDirect3DTexture9* target = Texture(4, 4, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
  IDirect3DTexture9* managed = Texture(4, 4, 0, D3DPOOL_MANAGED);
  IDirect3DSurface9* level = nullptr;
  // The level is a reference of its own beside the texture's. Both have to be released before the
  // device can reset.
  target->GetSurfaceLevel(0, &level);
  device_->SetRenderTarget(0, level);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  D3DLOCKED_RECT locked;
  managed->LockRect(0, &locked, nullptr, 0);
  static_cast<uint32_t*>(locked.pBits)[0] = 0xFF112233;
  managed->UnlockRect(0);
  IDirect3DSurface9* back = nullptr;
  device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);

  // From here the device goes through lost, regained but not reset, and working again. Reset is
  // refused in the first state whatever is still held, and in the second until the default-pool
  // references are gone.
  device_->SimulateDeviceLoss();
  EXPECT_EQ(level->Pixels().Pixel(0, 0), 0u);  // default-pool content is lost
  // Managed textures keep their content through the loss and the reset, so the program does not
  // need to fill them again.
  EXPECT_EQ(managed->Pixels().Pixel(0, 0), 0xFF112233u);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Reset(&params_), D3DERR_DEVICELOST);
  device_->SimulateDeviceRegained();
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Reset(&params_), D3DERR_INVALIDCALL);  // the render target is still held
  level->Release();
  target->Release();
  EXPECT_EQ(device_->Reset(&params_), D3DERR_INVALIDCALL);  // so is the back buffer
  back->Release();
  // The released level was the current render target until now. The device's own hold on it does
  // not stop the reset; only references held outside do. The refused attempts before did no harm,
  // and the same parameters work here.
  ASSERT_EQ(device_->Reset(&params_), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device_->RasterState().cullMode, D3DCULL_CCW);  // states are back to their defaults
  EXPECT_EQ(managed->Pixels().Pixel(0, 0), 0xFF112233u);
  managed->Release();
}

TEST_F(Direct3D9Test, VideoMemoryRunsOutForDefaultAndManagedTextures) {
  // The budget is exactly one 16 x 16 texture of 4 bytes a texel. The first texture therefore
  // takes all of it, and even the 64 bytes of a 4 x 4 target no longer fit.
  VideoSettings().videoMemoryBytes = 1024;
  CreateDevice(D3DFMT_X8R8G8B8, true);
  IDirect3DTexture9* first = Texture(16, 16, 0, D3DPOOL_MANAGED);  // 1024 bytes
  IDirect3DTexture9* more = nullptr;
  EXPECT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &more, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  // System memory is not charged against the budget, so this succeeds with nothing left.
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &more, nullptr),
            D3D_OK);
  EXPECT_EQ(device_->GetAvailableTextureMem(), 0u);
  first->Release();
  more->Release();
  // Releasing the managed texture returns its full 1024 bytes. The device and its back buffer are
  // still alive, so they do not count against the budget either.
  EXPECT_EQ(device_->GetAvailableTextureMem(), 1024u);
}

TEST_F(Direct3D9Test, DeviceReleaseReportsLiveResources) {
  const int before = LiveSoftVideoObjects();
  CreateDevice(D3DFMT_X8R8G8B8, true);
  IDirect3DTexture9* texture = Texture(4, 4, 0, D3DPOOL_MANAGED);
  // The texture keeps the device alive, and the returned count says so. The test gives up its
  // pointer, and the last object goes with the texture, which the live count at the end confirms.
  EXPECT_EQ(device_->Release(), 1u);
  device_ = nullptr;
  texture->Release();
  d3d_->Release();
  d3d_ = nullptr;
  EXPECT_EQ(LiveSoftVideoObjects(), before);
}

// A 3 x 2 picture of every bitmap depth made into a texture rounded up to
// 4 x 4: magenta is the colour key, a colour index past the table's end
// reads as opaque black, and the texels beyond the picture are transparent
// black, 0.
TEST_F(Direct3D9Test, TexturesFromBitmapsTakeTheKeyAndLieTopLeft) {
  VideoSettings().texturesPow2 = true;
  CreateDevice(D3DFMT_X8R8G8B8, true);
  constexpr uint32_t kKey = 0xFFFF00FF;
  // The values in the picture are table indices here, not colours. They may point past the end of
  // the table, and the cases below make use of that.
  auto indexed = [](int bits, std::vector<RGBQUAD> colors, std::vector<uint32_t> indices) {
    testutil::BmpImage image;
    image.width = 3, image.height = 2, image.bitCount = bits;
    image.colors = std::move(colors);
    image.pixels = std::move(indices);
    return image;
  };
  // Builds a 24-bit picture and then changes only the depth, so the pixel values are taken as they
  // are in the new layout: 5-5-5 fields for 16 bits.
  auto direct = [](int bits, std::vector<uint32_t> pixels) {
    testutil::BmpImage image = testutil::Picture24(3, 2, std::move(pixels));
    image.bitCount = bits;
    return image;
  };
  // RGBQUAD lists blue, green, red, so dark is 0x123456.
  const RGBQUAD magenta{0xFF, 0x00, 0xFF, 0}, dark{0x56, 0x34, 0x12, 0}, white{0xFF, 0xFF, 0xFF, 0};
  // A1R5G5B5 of 0x123456: each channel's top five bits, alpha set.
  constexpr uint32_t kDark16 = 0x8000 | 2u << 10 | 6u << 5 | 10u;
  // The expected texels are in the texture's own format, so the 16-bit cases list 16-bit values.
  struct Case {
    const char* name;
    testutil::BmpImage image;
    D3DFORMAT format;
    std::vector<uint32_t> picture;  // the texels of the 3 x 2 picture, row by row
  };
  // The key must match exactly: 0xFF00FE is one step of blue away from magenta and stays opaque.
  // In the 16-bit case 0x7C1F has red and blue at 31, widens to 0xFF00FF and is keyed. In the
  // 32-bit case the file's top byte counts neither for the key nor for the alpha, so 0x00FF00FF
  // becomes 0 and 0x80123456 becomes opaque.
  const Case cases[] = {
      {"8 bits, index 3 past the table", indexed(8, {magenta, dark, white}, {0, 1, 2, 2, 1, 3}), D3DFMT_A8R8G8B8,
       {0, 0xFF123456, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF123456, 0xFF000000}},
      {"4 bits into 16-bit texels", indexed(4, {magenta, dark}, {0, 1, 1, 1, 0, 5}), D3DFMT_A1R5G5B5,
       {0, kDark16, kDark16, kDark16, 0, 0x8000}},
      {"1 bit", indexed(1, {white, magenta}, {1, 0, 1, 0, 0, 0}), D3DFMT_A8R8G8B8,
       {0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {"24 bits", direct(24, {0xFF00FF, 0x123456, 0xFFFFFF, 0x000001, 0xABCDEF, 0xFF00FE}), D3DFMT_A8R8G8B8,
       {0, 0xFF123456, 0xFFFFFFFF, 0xFF000001, 0xFFABCDEF, 0xFFFF00FE}},
      // 5-5-5 fields widen to 8 bits first: 16 becomes 132, which narrows
      // back to 16; 1 becomes 8, and back to 1.
      {"16 bits into 16-bit texels", direct(16, {0x7C1F, 0x03E0, 0x0001, 0x7FFF, 0x0000, 0x4210}), D3DFMT_A1R5G5B5,
       {0, 0x83E0, 0x8001, 0xFFFF, 0x8000, 0xC210}},
      {"32 bits, the top byte unused", direct(32, {0x00FF00FF, 0x80123456, 0, 0xFFFFFFFF, 1, 0x00FF00FE}),
       D3DFMT_A8R8G8B8, {0, 0xFF123456, 0xFF000000, 0xFFFFFFFF, 0xFF000001, 0xFFFF00FE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = testutil::BuildBmp(c.image);
    cDib bitmap;
    // The span only points into the string, so the file's bytes have to outlive the decoding.
    ASSERT_EQ(DecodeBmp(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), BmpLimits{}, bitmap),
              BmpError::None);
    IDirect3DTexture9* texture = nullptr;
    // 3 x 3 is asked for, and each side is rounded up to 4 because powers of two are required. The
    // picture is not stretched to fill it.
    ASSERT_EQ(D3DXCreateTextureFromBitmap(device_, bitmap, 3, 3, 0, c.format, D3DPOOL_MANAGED, kKey, &texture),
              D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 4u);  // rounded up to a power of two
    EXPECT_EQ(desc.Height, 4u);
    std::vector<uint32_t> texels, expected(16, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) texels.push_back(texture->Pixels().Pixel(x, y));
    // The picture's rows are 3 wide and the texture's 4, so texel i moves: i = 4 is column 1 of
    // row 1 and lands at 1 x 4 + 1 = 5. The places left over keep the 0 they started with.
    for (size_t i = 0; i < c.picture.size(); ++i) expected[i / 3 * 4 + i % 3] = c.picture[i];
    EXPECT_TRUE(testutil::SamePixels(texels, expected, 4, 4));
    texture->Release();
  }
}

// A texture smaller than its picture takes the picture's top left; one
// beyond the device's maximum is refused.
TEST_F(Direct3D9Test, TexturesFromBitmapsAreCutToTheTexture) {
  CreateDevice(D3DFMT_X8R8G8B8, true);
  const std::string file = testutil::BuildBmp(testutil::Picture24(3, 2, {1, 2, 3, 4, 5, 6}));
  cDib bitmap;
  ASSERT_EQ(DecodeBmp(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), BmpLimits{}, bitmap),
            BmpError::None);
  IDirect3DTexture9* texture = nullptr;
  // A texture of 2 x 1 takes the first two of the six pixels. The values 1 and 2 come out unmixed,
  // so the picture is cut and not scaled down.
  ASSERT_EQ(D3DXCreateTextureFromBitmap(device_, bitmap, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, &texture),
            D3D_OK);
  EXPECT_EQ(texture->Pixels().Pixel(0, 0), 0xFF000001u);
  EXPECT_EQ(texture->Pixels().Pixel(1, 0), 0xFF000002u);
  texture->Release();
  // The limit is lowered after the device was made and still applies: 3 is wider than 2.
  VideoSettings().maxTextureWidth = 2;
  EXPECT_EQ(D3DXCreateTextureFromBitmap(device_, bitmap, 3, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, 0, &texture),
            D3DERR_INVALIDCALL);
  // The pointer still held the released texture before the call, so this shows that a failed
  // creation writes null to it.
  EXPECT_EQ(texture, nullptr);
}

}  // namespace
