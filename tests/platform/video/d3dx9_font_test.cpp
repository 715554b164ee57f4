/*
 * Runs measuring and drawing through an ID3DXFont on a working device and reads the result back
 * from a texture, so return values, extents and blended pixels are checked together. The fixture
 * builds the chain from glyph source to device, target, font and sprite, and takes it down again
 * with the device after what was made from it. The tests differ in the flags and in the scene
 * state around DrawTextA.
 */
#include "platform/video/d3dx9_font.h"

#include <gtest/gtest.h>

#include "platform/text/glyph_source.h"
#include "video_test_util.h"

namespace {

// A windowed 32-bit device of 16 x 8 pixels drawing into a render-target
// texture, with box glyphs of a 4-pixel cell (2 x 4 and 4 x 4 boxes).
class D3DXFontTest : public testutil::VideoTest {
 protected:
  D3DXFontTest() {
    // Set before the font is created, so the box glyphs are in place whenever the font asks for
    // them. The destructor clears it only after the font is gone.
    SetGlyphSourceMaker(MakeBoxGlyphSource);
    output_.SetClientRect(RECT{0, 0, 16, 8});
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS params;
    params.Windowed = TRUE;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_),
              D3D_OK);
    EXPECT_EQ(device_->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target_,
                                     nullptr),
              D3D_OK);
    target_->GetSurfaceLevel(0, &level_);
    device_->SetRenderTarget(0, level_);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    D3DXFONT_DESCA desc;
    desc.Height = 4;
    EXPECT_EQ(D3DXCreateFontIndirectA(device_, &desc, &font_), D3D_OK);
    EXPECT_EQ(D3DXCreateSprite(device_, &sprite_), D3D_OK);
  }
  ~D3DXFontTest() override {
    for (cSoftObject* o : std::initializer_list<cSoftObject*>{sprite_, font_, level_, target_}) o->Release();
    EXPECT_EQ(device_->Release(), 0u);
    d3d_->Release();
    SetGlyphSourceMaker(nullptr);
  }

  uint32_t At(int x, int y) const { return target_->Pixels().Pixel(x, y); }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DTexture9* target_ = nullptr;
  IDirect3DSurface9* level_ = nullptr;
  ID3DXFont* font_ = nullptr;
  ID3DXSprite* sprite_ = nullptr;
};

TEST_F(D3DXFontTest, MeasuresWithoutDrawing) {
  RECT rect{3, 2, 0, 0};
  EXPECT_EQ(font_->DrawTextA(nullptr, "Aあ", -1, &rect, DT_CALCRECT, 0xFFFFFFFF), 4);
  EXPECT_EQ(rect.right, 3 + 2 + 4);
  EXPECT_EQ(rect.bottom, 2 + 4);
  EXPECT_EQ(At(3, 2), 0xFF000000u);
}

// The text colour's alpha blends the glyphs over what is there, alpha
// included; outside a scene nothing is drawn.
TEST_F(D3DXFontTest, BlendsTheTextColourInsideAScene) {
  RECT rect{1, 1, 0, 0};
  // The rectangle has no width or height, so the glyph shows only because DT_NOCLIP lets it run
  // past the rectangle.
  EXPECT_EQ(font_->DrawTextA(sprite_, "A", 1, &rect, DT_NOCLIP, 0x80FF0000), 0);
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  ASSERT_EQ(sprite_->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
  EXPECT_EQ(font_->DrawTextA(sprite_, "A", 1, &rect, DT_NOCLIP, 0x80FF0000), 4);
  EXPECT_EQ(sprite_->End(), D3D_OK);
  device_->EndScene();
  // The box covers x 1 to 2 and y 1 to 4. The checks take two opposite corners and the neighbours
  // to the left, right and below.
  EXPECT_EQ(At(0, 1), 0xFF000000u);
  EXPECT_EQ(At(1, 1), 0xBF800000u);  // 128 of red over black; alpha (128 x 128 + 255 x 127) / 255
  EXPECT_EQ(At(2, 4), 0xBF800000u);
  EXPECT_EQ(At(3, 1), 0xFF000000u);
  EXPECT_EQ(At(1, 5), 0xFF000000u);
}

}  // namespace
