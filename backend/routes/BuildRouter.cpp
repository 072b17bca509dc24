/*
 * Hands one Router to each route group in turn and returns it by value once filled.
 */
#include "backend/routes/Routes.h"

namespace zelvaro::backend {

Router BuildRouter() {
  Router router;
  AddAccountRoutes(router);
  AddProfileRoutes(router);
  AddSocialRoutes(router);
  AddSessionRoutes(router);
  AddServiceRoutes(router);
  AddMatchmakingRoutes(router);
  AddMatchEntryRoutes(router);
  return router;
}

}  // namespace zelvaro::backend
