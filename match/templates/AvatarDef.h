#pragma once

namespace zelvaro {

// An avatar template: a dynamic body that does not rotate, a big round head on a small box body,
// and its trigger areas. Lengths in stadium units relative to the avatar's position, which is
// 0.7 above its feet; mass in kg; speeds in units/s; forces in force units
// (kg·units/s²) applied over one physics step.
struct AvatarDef {
  float headRadius = 0.5f;
  float headOffsetY = 0.2f;  // head centre above the avatar's position
  float bodyHalfWidth = 0.3f;
  float bodyHalfHeight = 0.25f;
  float bodyOffsetY = -0.45f;  // box centre; its bottom (the feet) is at -0.7
  float mass = 1.1f;           // some 80 times the ball
  float friction = 0.4f;       // enough that a frozen, sliding avatar stops within ~0.3 s
  float restitution = 0.0f;
  float groundCheckOffsetY = -0.72f;  // the ground probe, just under the feet
  float groundCheckRadius = 0.1f;
  float kickAreaRadius = 0.9f;        // the kick-reach trigger around the position (`canball`)
  float headAreaRadius = 0.6f;        // the "headpl1" / "headpl2" trigger around the head
  float speed = 200.0f;               // x input x 0.02 s step: runs at 4 units/s
  float jumpForce = 11.0f;            // take-off speed: about 2.4 units high, 0.9 s in the air
  float kickForwardX = 8.0f;          // |ballx|: towards the opponent's goal, about 11 units/s
  float kickUpY = 8.0f;               // `bally`: up to about 11 units/s upwards for a close ball
  float kickCmdCooldown = 0.12f;      // seconds between two kick commands of one avatar
  float freezePowerCooldown = 25.0f;  // seconds between two uses of the freeze power
};

inline constexpr AvatarDef DefaultAvatarDef() {
  return {};
}

// The base kick of a side: side 1 attacks towards smaller x, so its horizontal part is negative.
inline constexpr float KickBaseX(const AvatarDef& def, bool sideOne) {
  return sideOne ? -def.kickForwardX : def.kickForwardX;
}

}  // namespace zelvaro
