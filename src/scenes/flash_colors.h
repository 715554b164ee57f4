#pragma once
// The per-frame colour animation of the play screen: under Direct3D the
// flash colours of FlashColorTable ramp up and down, and in the 8-bit
// DirectDraw mode the palette's cycling groups turn.

// One drawn frame of the animation; the play rendering and the title call
// it once a frame.
void AnimateFlashColors();

// The animation as at program start, FlashColorTable included (tests).
void ResetFlashColors();
