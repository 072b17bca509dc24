/*
 * Suspending sends an unsent request, then leaves the resuming to a WaitUntil on its completion.
 */
#include "engine/http/HttpAwait.h"

#include "engine/App.h"
#include "engine/http/AppHttpClient.h"

namespace zelvaro {

HttpAwait::~HttpAwait() {
  // Null after a move, so only the last owner aborts.
  if (request_) request_->Abort();
}

void HttpAwait::await_suspend(Routine::Handle waiting) {
  if (!request_->sent()) AppHttpClient(App::Current()).Send(request_);
  WaitUntil([request = request_] { return request->IsDone(); }).await_suspend(waiting);
}

}  // namespace zelvaro
