/*
 * Counts the live sessions under one mutex, so that SDL2_ttf starts with the first and stops with
 * the last.
 */
#include "engine/text/TtfSession.h"

#include <SDL2/SDL_ttf.h>

#include <mutex>

namespace zelvaro {

namespace {

std::mutex session_mutex;
int session_count = 0;
bool ttf_ready = false;

}  // namespace

TtfSession::TtfSession() {
  std::lock_guard lock(session_mutex);
  // Only the step from 0 to 1 tries TTF_Init; after a failure, later sessions report an error too
  // until the count returns to 0.
  if (session_count++ == 0) ttf_ready = TTF_Init() == 0;
  if (!ttf_ready) error_ = std::string("TTF_Init failed: ") + TTF_GetError();
}

TtfSession::~TtfSession() {
  std::lock_guard lock(session_mutex);
  if (--session_count == 0 && ttf_ready) {
    TTF_Quit();
    ttf_ready = false;
  }
}

int TtfSession::count() {
  std::lock_guard lock(session_mutex);
  return session_count;
}

}  // namespace zelvaro
