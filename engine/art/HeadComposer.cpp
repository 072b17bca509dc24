/*
 * Builds one SVG document for each head look in each expression by stacking part files.
 * ComposeHeads makes a palette per look, then ComposeOne places the parts through a
 * DocumentBuilder, which takes their contents from a PartCache shared by the whole run. Palette
 * tokens are replaced only in the finished document, so the same cached part can serve heads of
 * different colours. A part that fails to load spoils just the documents that use it.
 */
#include "engine/art/HeadComposer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "engine/art/PaletteTokens.h"

namespace zelvaro {

namespace {

// Part files read once per composition; a missing file is remembered as missing.
class PartCache {
 public:
  explicit PartCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // The elements inside the part's <svg> element.
  Result<std::string> Body(const std::string& part) {
    auto found = bodies_.find(part);
    // Failures are stored like successes, so a bad part is read once and gives the same error to
    // each document that needs it.
    if (found == bodies_.end()) found = bodies_.emplace(part, Read(part)).first;
    return found->second;
  }

 private:
  Result<std::string> Read(const std::string& part) const {
    std::ifstream in(directory_ / part, std::ios::binary);
    if (!in) return MakeError("missing head part " + part);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps what lies between the end of the first opening svg tag and the last closing one. The
    // part's own size and viewBox are dropped, so its shapes must already be drawn in the
    // manifest's coordinates.
    std::size_t svg = text.find("<svg");
    // When no opening tag is found, npos is carried over into open_end, so the one check below
    // covers this case too.
    std::size_t open_end = svg == std::string::npos ? svg : text.find('>', svg);
    std::size_t close = text.rfind("</svg>");
    if (open_end == std::string::npos || close == std::string::npos || close < open_end) {
      return MakeError("head part " + part + " is not an SVG document");
    }
    return text.substr(open_end + 1, close - open_end - 1);
  }

  std::filesystem::path directory_;
  std::map<std::string, Result<std::string>> bodies_;
};

std::string Number(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

class DocumentBuilder {
 public:
  DocumentBuilder(const HeadManifest& manifest, PartCache& parts)
      : manifest_(manifest), parts_(parts) {}

  // Adds the part (nothing for an empty name) inside a group with the given transform.
  void Layer(const std::string& part, const std::string& transform) {
    // After the first error the remaining layers are ignored, and Finish returns that error
    // instead of a document.
    if (part.empty() || error_) return;
    Result<std::string> body = parts_.Body(part);
    if (!body.ok()) {
      error_ = body.error();
      return;
    }
    text_ += transform.empty() ? "<g>" : "<g transform=\"" + transform + "\">";
    text_ += body.value();
    text_ += "</g>\n";
  }

  Result<std::string> Finish() const {
    if (error_) return *error_;
    std::string width = Number(manifest_.width);
    std::string height = Number(manifest_.height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
           height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n" + text_ + "</svg>\n";
  }

 private:
  const HeadManifest& manifest_;
  PartCache& parts_;
  std::string text_;
  std::optional<Error> error_;
};

// No shift gives an empty string, which Layer turns into a group without a transform.
std::string Down(float dy) { return dy == 0 ? std::string() : "translate(0 " + Number(dy) + ")"; }

Result<std::string> ComposeOne(const HeadManifest& manifest, const HeadLook& look,
                               const HeadExpression& expression, PartCache& parts) {
  // The lookups are dereferenced directly, so each name the look uses must be a key in the
  // manifest.
  const HeadFace& face = manifest.faces.find(look.face)->second;
  const HeadHair& hair = manifest.hair.find(look.hair)->second;
  const HeadFacialHair& facial = manifest.facial_hair.find(look.facial_hair)->second;
  const std::string& brow = manifest.brows.find(look.brows)->second;
  std::string centre = Number(manifest.centre_x);
  // SVG applies a transform list from right to left: move the centre line to 0, widen, move back
  // and down. With centre 50 and jaw width 1.2, x = 60 becomes 10, then 12, then 62.
  std::string jaw = "translate(" + centre + " " + Number(face.mouth_dy) + ") scale(" +
                    Number(face.jaw_width) + " 1) translate(-" + centre + " 0)";
  std::string eyes = Down(face.eyes_dy);
  // SVG's y axis points down and its positive angles turn clockwise, so lift is subtracted and the
  // angle negated: a positive lift raises the brow, and a positive angle turns it
  // counter-clockwise.
  std::string brow_pose = "translate(0 " + Number(face.eyes_dy - expression.brow_lift) +
                          ") rotate(" + Number(-expression.brow_angle) + " " +
                          Number(manifest.brow_pivot_x) + " " + Number(manifest.brow_pivot_y) + ")";
  // Maps x to twice the centre minus x, so with centre 50, 30 becomes 70. Put in front of
  // brow_pose, it acts after the pose, and the second brow is a true mirror image of the first,
  // tilt included.
  std::string mirrored = "translate(" + Number(2 * manifest.centre_x) + " 0) scale(-1 1) ";

  DocumentBuilder builder(manifest, parts);
  // Call order is paint order, with later layers covering earlier ones. The mouth lies between the
  // two facial hair layers, the front hair covers the brows, and the evolution overlay goes on top
  // of everything.
  builder.Layer(hair.back, "");
  builder.Layer(face.part, "");
  builder.Layer(facial.under, jaw);
  builder.Layer(expression.mouth, Down(face.mouth_dy));
  builder.Layer(facial.over, jaw);
  builder.Layer(expression.eyes, eyes);
  builder.Layer(brow, brow_pose);
  builder.Layer(brow, mirrored + brow_pose);
  builder.Layer(hair.front, "");
  builder.Layer(expression.extra, eyes);
  if (look.evolution) builder.Layer(look.evolution->overlay, "");
  return builder.Finish();
}

}  // namespace

Palette HeadPalette(const HeadLook& look, const Palette& palette) {
  Palette head = palette;
  // Copies the numbered colour into the general role that the parts refer to: skin 3 puts skin_3
  // into skin. If the numbered entry is missing, the role stays as it was in the base palette.
  if (auto skin = palette.Find("skin_" + std::to_string(look.skin))) head.Set("skin", *skin);
  if (auto hair = palette.Find("hair_" + std::to_string(look.hair_colour))) head.Set("hair", *hair);
  if (!look.evolution) return head;
  std::optional<Color> tint = palette.Find(look.evolution->tint);
  if (!tint) return head;
  // The tint is mixed into every role, including the skin and hair just set. A tint name the
  // palette lacks returns the untinted colours above.
  Palette tinted;
  for (const auto& [role, colour] : head.colors()) {
    tinted.Set(role, MixTowards(colour, *tint, look.evolution->amount));
  }
  return tinted;
}

std::vector<HeadDocument> ComposeHeads(const HeadManifest& manifest,
                                       const std::filesystem::path& parts_directory,
                                       const Palette& palette) {
  PartCache parts(parts_directory);
  std::vector<HeadDocument> documents;
  for (const HeadLook& look : manifest.heads) {
    Palette head_palette = HeadPalette(look, palette);
    for (std::string_view expression_name : kHeadExpressions) {
      HeadDocument document;
      document.name = look.key + "_" + std::string(expression_name);
      // Each name in kHeadExpressions must have an entry in the manifest; the result is used
      // without a check.
      const HeadExpression& expression = manifest.expressions.find(expression_name)->second;
      Result<std::string> svg = ComposeOne(manifest, look, expression, parts);
      if (svg.ok()) {
        TokenSubstitution substituted = SubstitutePaletteTokens(svg.value(), head_palette);
        document.svg = std::move(substituted.text);
        document.unknown_tokens = std::move(substituted.unknown);
      } else {
        // The error takes the place of the picture, so the document keeps its name and the list
        // still has one entry per look and expression.
        document.svg = std::move(svg).error();
      }
      documents.push_back(std::move(document));
    }
  }
  return documents;
}

}  // namespace zelvaro
