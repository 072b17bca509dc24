/*
 * Builds what a match needs around its networked objects: physics rules, stadium, screen, sounds
 * and the network manager. Avatars, ball, match state and emote relay are not created here; the
 * manager receives templates whose factories call the builders of MatchObjects. Names, tags and
 * child positions are what tie the scene to other code: EmoteManager finds a bubble by its name
 * under "Canvas", and PlayBankSound picks a bank's child by position.
 */
#include "match/MatchScene.h"

#include "engine/App.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "match/EmoteSet.h"
#include "match/MatchObjects.h"
#include "match/MatchSceneSettings.h"
#include "match/NetworkManagerFootball.h"
#include "match/ScreenText.h"
#include "match/emute_effect.h"
#include "match/templates/MatchLayers.h"
#include "match/templates/StadiumLayout.h"
#include "presentation/SoundManager.h"

namespace zelvaro {
namespace {

// Layers that never meet: areas only look for the ball.
void SetUpPhysics(const StadiumDef& stadium) {
  Physics2D::SetGravity({0, stadium.gravity});
  for (int area : {kGoalAreaLayer, kAvatarAreaLayer}) {
    // kBallLayer is not in this list; with it the kick-reach areas would stop reporting the ball.
    // The pair of the two area layers comes up twice, which changes nothing.
    for (int other : {kGroundLayer, kWallLayer, kAvatarLayer, kGoalAreaLayer, kAvatarAreaLayer}) {
      Physics2D::IgnoreLayerCollision(area, other);
    }
  }
}

void BuildStadium(Scene& scene, const MatchSceneSettings& settings) {
  GameObject* stadium = GameObject::Create("Stadium", scene);
  // Solid pieces and scoring areas come from the same list; `isTrigger` decides whether a piece
  // stops the ball or only notices it.
  for (const StadiumPiece& piece : StadiumPieces(settings.stadium, settings.goal)) {
    GameObject* object = GameObject::Create(piece.name, stadium);
    object->tag = piece.tag;
    object->layer = piece.layer;
    auto* collider = object->AddComponent<PolygonCollider2D>();
    collider->SetPoints(piece.outline);
    collider->SetTrigger(piece.isTrigger);
    collider->SetMaterial({piece.friction, piece.restitution});
  }
}

// Makes an object that carries just a place and an angle; the network manager keeps pointers to
// the three made with it.
GameObject* Point(Scene& scene, const char* name, const ScenePoint& point) {
  GameObject* object = GameObject::Create(name, scene);
  object->transform().SetPosition({point.position.x, point.position.y, 0});
  object->transform().SetRotation(point.rotationDegrees);
  return object;
}

// Two hidden bubbles per emote under the canvas, "_pl1" for the own player's and "_pl2" for the
// opponent's, each with its sound on "emote_sounds" (sources there stay active while the
// bubbles are hidden).
void BuildEmoteBubbles(Scene& scene, GameObject& canvas) {
  GameObject* sounds = GameObject::Create("emote_sounds", scene);
  for (const EmoteKind& emote : kEmotes) {
    for (const char* side : {"_pl1", "_pl2"}) {
      // Four emotes and two sides give eight bubbles, such as "emote_laugh_pl1" with its sound
      // "emote_laugh_pl1_sound". The bubble's name must stay the one EmoteManager looks up, or the
      // emote shows nothing.
      const std::string name = std::string(emote.name) + side;
      auto* source = GameObject::Create(name + "_sound", sounds)->AddComponent<AudioSource>();
      source->clip = {std::string(emote.clip), emote.seconds};
      GameObject* bubble = GameObject::Create(name, &canvas);
      // Hidden before the effect is added and given its source, so no bubble is on show without
      // its sound.
      bubble->SetActive(false);
      bubble->AddComponent<emute_effect>()->sound = source;
    }
  }
}

void BuildScreen(Scene& scene) {
  GameObject* canvas = GameObject::Create("Canvas", scene);
  for (const char* text :
       {"goalPlayer1Text", "goalPlayer2Text", "timer_text", "banner_goal_text", "pregame_text"}) {
    // SetTextOf writes through ScreenText and silently skips an object that has none.
    GameObject::Create(text, canvas)->AddComponent<ScreenText>();
  }
  for (const char* hidden : {"gool_me", "gool_you", "tach2head_set"}) {
    GameObject::Create(hidden, canvas)->SetActive(false);
  }
  BuildEmoteBubbles(scene, *canvas);
  GameObject* shadow = GameObject::Create("ball_shadow", scene);
  shadow->tag = "ball_shadow";
  GameObject::Create("shadow_head", shadow)->SetActive(false);
}

AudioSource* Sound(GameObject* parent, const std::string& name, float seconds) {
  auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
  // The object's name is also the clip's name, so renaming one renames the other.
  source->clip = {name, seconds};
  return source;
}

// "sounds_manager" is addressed by 1-based position: 3 kick, 6 and 8 goal, 12 win, 13 loss.
void BuildSounds(Scene& scene) {
  GameObject* bank = GameObject::Create("sounds_manager", scene);
  // PlayBankSound subtracts one, so position 3 is child 2, "sound3". A sound inserted before
  // others would shift the positions callers use.
  for (int index = 1; index <= 13; ++index) Sound(bank, "sound" + std::to_string(index), 1.0f);
  GameObject* named = GameObject::Create("SoundManager", scene);
  for (const char* name : {"Referee", "Goal", "Kick", "Jump", "Ball_Hit"}) Sound(named, name, 0.5f);
  named->AddComponent<SoundManager>();  // after its children: it reads them when it wakes
}

void BuildNetworkManager(Scene& scene, const MatchSceneSettings& settings) {
  GameObject* object = GameObject::Create("NetworkManager", scene);
  auto* manager = object->AddComponent<NetworkManagerFootball>();
  manager->reconnectSeconds = settings.reconnectSeconds;
  manager->leftRacketSpawn = Point(scene, "leftRacketSpawn", settings.points.leftRacketSpawn);
  manager->rightRacketSpawn = Point(scene, "rightRacketSpawn", settings.points.rightRacketSpawn);
  manager->ballSpawn = Point(scene, "ballSpawn", settings.points.ballSpawn);
  // The factory copies the settings because it can run after BuildMatchScene has returned, when a
  // reference to them might dangle. The manager keeps the address of the returned template, so
  // that must stay valid while further templates are registered.
  manager->player1Template = &manager->RegisterTemplate(
      "player1", [settings] { return BuildAvatar(Role::Player1, settings); });
  manager->player2Template = &manager->RegisterTemplate(
      "player2", [settings] { return BuildAvatar(Role::Player2, settings); });
  manager->ballTemplate =
      &manager->RegisterTemplate("Ball", [settings] { return BuildBall(settings); });
  manager->managerTemplate = &manager->RegisterTemplate(
      "manager_online", [settings] { return BuildMatchState(settings); });
  manager->emoteTemplate = &manager->RegisterTemplate("EmoteManager", [] { return BuildEmoteManager(); });
}

}  // namespace

void BuildMatchScene(Scene& scene, const MatchSceneSettings& settings) {
  SetUpPhysics(settings.stadium);
  BuildStadium(scene, settings);
  BuildScreen(scene);
  BuildSounds(scene);
  // Comes last, so the rest of the scene stands before any template is there to build from.
  BuildNetworkManager(scene, settings);
}

}  // namespace zelvaro
