#pragma once
// The window thread's side of the key and joystick state: the display's
// events, taken from SDL by the message pump (SetThreadMessagePump), are
// handed here one by one.
//  - Key and mouse-button events hold their virtual keys down; a left or
//    right Shift, Ctrl or Alt holds the plain VK_SHIFT, VK_CONTROL or VK_MENU
//    too, and a key held by two physical keys stays down until both are up.
//  - Losing the focus lets every key and button go, since their releases
//    then go to another window.
//  - Joysticks take a slot when attached and leave it when removed; axis 0
//    is X and axis 1 is Y, moved from -32768..32767 to 0..65535.
// Everything here runs on the window thread, which owns SDL.

#include "platform/input/input_source.h"

union SDL_Event;
struct SDL_Keysym;

// The virtual key of a key event, 0 when it has none. Letters follow the
// keyboard layout (its key codes); every other key is taken by its position
// (its scan code), as Windows names the keys of a US keyboard, plus the
// Japanese keyboard's own keys.
int VirtualKeyOf(const SDL_Keysym& key);

// Starts SDL's joystick support, so that attached joysticks arrive as
// events; false when it cannot be started (the slots then stay empty).
bool InitJoysticks();
// Closes every joystick, empties the slots and stops the joystick support.
void ShutdownJoysticks();

// Takes what the key and joystick state needs from one event; other events
// are left alone. Every event may be passed.
void HandleInputEvent(const SDL_Event& event);

// The state kept from the events: what GetAsyncKeyState and joyGetPosEx
// read while no other source is installed.
cInputSource& DeviceInputSource();
