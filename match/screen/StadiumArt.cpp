#include "match/screen/StadiumArt.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace zelvaro {
namespace {

constexpr float kUnit = Sprite::kPixelsPerUnit;
constexpr float kCanvasWidth = 2220 / kUnit;
constexpr float kTileWidth = 740 / kUnit;
// goal_left.svg (220 x 440, pivot at its bottom centre): the front post's centre line, the
// crossbar's underside and the base the frame stands on, in its reference pixels.
constexpr float kGoalArtWidth = 220;
constexpr float kGoalPostX = 198;
constexpr float kGoalBarBottom = 440 - 34;
constexpr float kGoalBase = 12;
// goal_net.svg (176 x 400) sits 14 px right of the goal's centre and 12 px above its base.
constexpr float kNetOffsetX = 14;
constexpr float kNetOffsetY = 12;

}  // namespace

StadiumFraming FrameStadium(const StadiumDef& stadium) {
  const float bottom = stadium.groundTop - kArtFeetLine;
  return {{0, bottom + 5.4f}, 5.4f};
}

float GoalArtScale(const StadiumDef& stadium, const GoalDef& goal) {
  return (goal.crossbarBottom - stadium.groundTop) * kUnit / (kGoalBarBottom - kGoalBase);
}

std::vector<ArtPlacement> StadiumArt(const StadiumDef& stadium, const GoalDef& goal) {
  const float bottom = stadium.groundTop - kArtFeetLine;
  const float left = -kCanvasWidth / 2;
  std::vector<ArtPlacement> art;
  art.push_back({"sky", {0, bottom}, {1, 1}, SortingLayer::Background, 0});
  art.push_back({"stadium_light", {left + 3.8f, bottom + 6.4f}, {1, 1}, SortingLayer::Background, 1});
  art.push_back({"stadium_light", {left + 18.4f, bottom + 6.4f}, {1, 1}, SortingLayer::Background, 1});
  art.push_back({"cloud", {left + 3.6f, bottom + 9.0f}, {1, 1}, SortingLayer::Background, 1});
  art.push_back({"cloud", {left + 14.3f, bottom + 9.6f}, {0.8f, 0.8f}, SortingLayer::Background, 1});
  // The middle tile overlaps its neighbours by a pixel, so no seam of the sky shows between
  // them; nothing reaches past the canvas (the software renderer mishandles such triangles).
  for (int tile = 0; tile < 3; ++tile) {
    const float x = left + kTileWidth * (tile + 0.5f);
    const Vector2 tileScale{tile == 1 ? 1 + 4 / 740.0f : 1, 1};
    art.push_back({"stand_crowd", {x, bottom + 4.8f}, tileScale, SortingLayer::Background, 2});
    art.push_back({"boards", {x, bottom + 4.0f}, tileScale, SortingLayer::Background, 3});
    art.push_back({"pitch", {x, bottom + 4.0f}, tileScale, SortingLayer::Background, 3});
  }
  const float scale = GoalArtScale(stadium, goal);
  const float centreFromPost = (kGoalPostX - kGoalArtWidth / 2) * scale / kUnit;
  const float base = stadium.groundTop - kGoalBase * scale / kUnit;
  for (int side : {-1, 1}) {
    // goal_right is goal_left's mirror: its front post faces the pitch on the left.
    const float centre = side * (goal.mouthX + centreFromPost);
    const float net = centre - side * kNetOffsetX * scale / kUnit;
    art.push_back({"goal_net", {net, base + kNetOffsetY * scale / kUnit}, {scale, scale},
                   SortingLayer::Default, -10});
    art.push_back({side < 0 ? "goal_left" : "goal_right", {centre, base}, {scale, scale},
                   SortingLayer::Foreground, 0});
  }
  return art;
}

}  // namespace zelvaro
