/*
 * Builds the widgets of one card and later fills them from a set of fields. MakeCardFace creates
 * the tree once and returns pointers into it; ShowCardFace can then run again and again on the
 * same face, switching parts on or off and replacing texts and sprites. It uses those pointers
 * unchecked, so a face must come from MakeCardFace first.
 */
#include "progression/CardFace.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetKit.h"

namespace zelvaro {

namespace {

// One stat: its value over its caption, as a column of the stats row.
Text* Stat(const PanelKit& kit, GameObject& parent, const char* name, const char* caption, int i,
           float unit) {
  const float width = 62 * unit;
  // Columns run leftward from the right edge. At unit 1 each is 62 wide with a gap of 4, so
  // columns 0, 1 and 2 sit at x -14, -80 and -146.
  const float x = -(14 * unit + static_cast<float>(i) * (width + 4 * unit));
  TextStyle value = kit.look.body;
  value.size = 30 * unit;
  value.weight = FontWeight::Bold;
  Text* shown = Label(kit, parent, name, {{1, 0}, {x, 66 * unit}, {width, 34 * unit}}, value);
  TextStyle small = kit.look.small;
  small.size = 18 * unit;
  Label(kit, parent, std::string(name) + "Caption", {{1, 0}, {x, 40 * unit}, {width, 26 * unit}},
        small, TextAnchor::MiddleCenter, caption);
  return shown;
}

}  // namespace

CardFace MakeCardFace(const PanelKit& kit, GameObject& parent, std::string name, Spot spot) {
  // Scales the offsets and font sizes below: a 420-wide spot gives about 1.91, so the name's size
  // 30 becomes about 57. The height is not read, so a spot should keep the 220 to 300 shape.
  const float unit = spot.size.x / 220;
  CardFace face;
  face.frame = Picture(kit, parent, std::move(name), FrameSprite(0), spot);
  face.frame->preserveAspect = false;
  face.root = &face.frame->gameObject();
  GameObject& root = *face.root;
  face.head = Picture(kit, root, "Head", HeadSprite({}),
                      {{0.5f, 1}, {0, -14 * unit}, {150 * unit, 165 * unit}});
  TextStyle title = kit.look.body;
  title.size = 30 * unit;
  title.weight = FontWeight::Bold;
  title.outlineWidth = 3 * unit;
  title.outlineColor = kit.look.panelEdge;
  face.name = Label(kit, root, "Name", {{0.5f, 0}, {0, 112 * unit}, {196 * unit, 40 * unit}}, title);
  face.stats = ui::CreateStretched("Stats", root);
  face.shoot = Stat(kit, *face.stats, "Shoot", "شوت", 0, unit);
  face.speed = Stat(kit, *face.stats, "Speed", "سرعت", 1, unit);
  face.jump = Stat(kit, *face.stats, "Jump", "پرش", 2, unit);
  TextStyle level = kit.look.body;
  level.size = 30 * unit;
  level.weight = FontWeight::Bold;
  level.color = kit.look.primaryText;
  // The level text is a child of this badge; ShowCardFace hides both by hiding the text's parent.
  GameObject* badge = &Fill(root, "LevelBadge", {{1, 1}, {-8 * unit, -8 * unit}, {48 * unit, 48 * unit}},
                            kit.look.notice)->gameObject();
  face.level = Label(kit, *badge, "Level", {{0.5f, 0.5f}, {0, 0}, {46 * unit, 46 * unit}}, level);
  face.bar = MakeBar(kit, root, "Bar", {{0.5f, 0}, {0, 8 * unit}, {190 * unit, 28 * unit}});
  TextStyle max = kit.look.small;
  max.size = 22 * unit;
  max.color = kit.look.notice;
  // Shares the bar's spot, so the fields should ask for one or the other.
  face.maxLevel = &Label(kit, root, "MaxLevel", {{0.5f, 0}, {0, 8 * unit}, {190 * unit, 28 * unit}},
                         max, TextAnchor::MiddleCenter, "حداکثر سطح")
                       ->gameObject();
  return face;
}

void ShowCardFace(const SpriteAtlas& atlas, const CardFace& face, const CardFaceFields& fields) {
  SetSprite(atlas, face.frame, FrameSprite(fields.frameIndex));
  const std::string head = HeadSprite(fields.head);
  SetShown(&face.head->gameObject(), !head.empty());
  if (!head.empty()) SetSprite(atlas, face.head, head);
  if (fields.name) SetText(face.name, *fields.name);
  // shoot alone decides whether the whole row shows. A null name, speed or jump leaves the text of
  // the previous call in place.
  SetShown(face.stats, fields.shoot != nullptr);
  if (fields.shoot) SetText(face.shoot, *fields.shoot);
  if (fields.speed) SetText(face.speed, *fields.speed);
  if (fields.jump) SetText(face.jump, *fields.jump);
  const bool level = fields.level != nullptr && !fields.level->empty();
  SetShown(face.level->gameObject().parent(), level);
  if (level) SetText(face.level, *fields.level);
  ShowBar(face.bar, fields.bar != nullptr ? *fields.bar : BarField{});
  SetShown(face.maxLevel, fields.maxLevel);
}

}  // namespace zelvaro
