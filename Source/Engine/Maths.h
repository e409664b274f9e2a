// Pi for the game's float arithmetic (angles, rotations, waves).
#pragma once

inline constexpr float kPi = 3.14159265358979f;
