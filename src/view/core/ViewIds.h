#pragma once
// The score view's window timers and context menus (its commands are named in the command
// catalogue).

#include <cstddef>

namespace vornel::view {

// --- window timers
inline constexpr int kPanTimer = 999;          // 10 ms while the middle button pans
inline constexpr int kEchoTimer = 33162;       // 1000 ms: the echo of a typed chord ends
inline constexpr int kTipTimer = 33163;        // 500 or 800 ms: the tip goes
inline constexpr int kLayoutTimer = 998;       // 1 ms while pages of the section are left to measure
inline constexpr int kPanPeriodMs = 10;
inline constexpr int kEchoMs = 1000;
inline constexpr int kLayoutPeriodMs = 1;
// Systems measured at each tick of the layout timer (a few milliseconds' work).
inline constexpr size_t kLayoutSystemsPerTick = 64;

// --- context menus
inline constexpr int kScoreMenu = 695;      // "Properties", "Insert event", "Add ", "Delete", "Clear"
inline constexpr int kSelectionMenu = 702;  // what the selection commands do with the selection

}  // namespace vornel::view
