#pragma once
// The bitmap sets that only stage play draws from, loaded when the play
// scene starts: the dedicated character bitmaps (CharaSpSD, four records
// per entry of the bitmap database from entry 1: the bitmap, its mirrored
// copy, and both again in system memory), the swords (SwordSD, four per
// sword type from type 0, whose list has no empty first entry: its two
// pictures, and both again in system memory) and the effects (EffectSD, two
// per effect from effect 1: the picture, and again in system memory). Under Direct3D the system-memory
// records and the mirrored copy draw from the entry's first record (or,
// for a sword's second picture, its second). A bitmap that cannot be
// loaded is left empty, and drawing from it draws nothing.
//
// Beside each set lies the list of how each record was made.

#include "draw/dd_surface_data.h"

extern cPictureVector CharaSpPicList;
extern cPictureVector SwordPicList;
extern cPictureVector EffectPicList;

// Each releases its set and builds it again from the databases.
void LoadCharaSpBitmaps();
void LoadSwordBitmaps();
void LoadEffectBitmaps();
