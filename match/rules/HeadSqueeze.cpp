#include "match/rules/HeadSqueeze.h"

namespace zelvaro::rules {

bool HeadSqueeze::OnStay(std::string_view tag, float stepSeconds) {
  if (tag == "headpl1") head1Touch = true;
  if (tag == "headpl2") head2Touch = true;
  // Any area counts once both heads touch, so overlapping areas add time once per report.
  if (!BothTouching()) return false;
  headSimulTime += stepSeconds;
  return true;
}

bool HeadSqueeze::OnExit(std::string_view tag) {
  if (tag == "headpl1") head1Touch = false;
  if (tag == "headpl2") head2Touch = false;
  if (BothTouching()) return false;
  headSimulTime = 0.0f;
  return true;
}

}  // namespace zelvaro::rules
