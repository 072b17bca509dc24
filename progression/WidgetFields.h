#pragma once

#include <string>

#include "engine/render/Color.h"

// The widget fields a screen component sets, in plain data: the panels bind them to their
// widgets, and tests read them. No component here draws.
namespace zelvaro {

inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
inline constexpr Color kOrange{1, 0.5f, 0, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

struct TextField {
  std::string text;
  Color color = kWhite;
  bool active = true;
};

// A progress bar: value of max, the fill colour and the "a/b" text beside it.
struct BarField {
  bool active = false;
  float value = 0;
  float max = 0;
  Color fill = kBlue;
  std::string text;
  bool readyMarker = false;  // the marker shown when the bar is full
};

}  // namespace zelvaro
