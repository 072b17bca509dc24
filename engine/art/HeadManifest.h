#pragma once

// The footballer heads as combinations of shared parts, read from heads/heads.json: each card
// key picks a face shape, a skin tone, a hair style and colour, facial hair and brows; the
// evolution head adds a tint and an overlay. Every head is drawn in each expression of
// kHeadExpressions, as the sprites "<key>_<expression>" (HeadComposer.h).

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/Result.h"

namespace zelvaro {

inline constexpr std::array<std::string_view, 5> kHeadExpressions = {"idle", "nervous", "hit",
                                                                    "laugh", "cry"};

// A face shape and where its features sit relative to the round face the parts are drawn on.
struct HeadFace {
  std::string part;
  float eyes_dy = 0;     // reference pixels down
  float mouth_dy = 0;    // reference pixels down, for the mouth and facial hair
  float jaw_width = 1;   // facial hair's width factor around the face's centre line
};

// Layer files by position; an empty name is no layer.
struct HeadHair {
  std::string back;   // behind the face
  std::string front;  // over the brows
};
struct HeadFacialHair {
  std::string under;  // under the mouth (stubble, beard)
  std::string over;   // over the mouth (moustache)
};
struct HeadExpression {
  std::string eyes;
  std::string mouth;
  std::string extra;       // sweat drop, star, tears; may be empty
  float brow_angle = 0;    // degrees, positive raises the brow's inner end
  float brow_lift = 0;     // reference pixels up
};
struct HeadEvolution {
  std::string tint;        // palette role the head's colours are mixed towards
  float amount = 0;        // 0 to 1
  std::string overlay;     // drawn over everything (frost particles)
};

struct HeadLook {
  std::string key;         // the card key
  std::string face;
  int skin = 1;            // 1 to 6: palette role "skin_<n>"
  std::string hair;
  int hair_colour = 1;     // 1 to 5: palette role "hair_<n>"
  std::string facial_hair;
  std::string brows;
  std::optional<HeadEvolution> evolution;
};

struct HeadManifest {
  float width = 240;
  float height = 264;
  float centre_x = 128;                 // the face's centre line: brows mirror about it
  std::map<std::string, HeadFace, std::less<>> faces;
  std::map<std::string, HeadHair, std::less<>> hair;
  std::map<std::string, HeadFacialHair, std::less<>> facial_hair;
  std::map<std::string, std::string, std::less<>> brows;  // style → part of the left brow
  float brow_pivot_x = 100;             // the left brow's centre, for its expression rotation
  float brow_pivot_y = 104;
  std::map<std::string, HeadExpression, std::less<>> expressions;
  std::vector<HeadLook> heads;
};

// Reads and checks the manifest: every head's choices must name entries of the part tables and
// tones in range; every expression of kHeadExpressions must be described.
Result<HeadManifest> ParseHeadManifest(std::string_view json_text);
Result<HeadManifest> LoadHeadManifest(const std::filesystem::path& file);

}  // namespace zelvaro
