/*
 * Turns trigger contacts with the object tagged "Ball" into a flag on the PlayerMovement found
 * through the area's parents, true while the contact lasts and false when it ends.
 */
#include "match/KickReachArea.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "match/PlayerMovement.h"

namespace zelvaro {

void KickReachArea::OnTriggerStay2D(Collider2D& other) {
  Report(other, true);
}

void KickReachArea::OnTriggerExit2D(Collider2D& other) {
  Report(other, false);
}

void KickReachArea::Report(Collider2D& other, bool inside) {
  if (!other.gameObject().CompareTag("Ball")) return;
  if (auto* avatar = gameObject().GetComponentInParent<PlayerMovement>()) {
    avatar->SetBallInReach(inside);
  }
}

}  // namespace zelvaro
