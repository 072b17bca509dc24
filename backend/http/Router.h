#pragma once

#include "backend/http/HttpMessage.h"
#include "backend/http/RequestContext.h"

#include <functional>
#include <string>
#include <vector>

namespace zelvaro::backend {

using Handler = std::function<HttpResponse(const HttpRequest&, RequestContext&)>;

// Table of routes by path, query selector and method. An unknown path or selector is 404, a
// known one asked with another method 405.
class Router {
 public:
  void Add(std::string method, std::string path, std::string selector, Handler handler);
  HttpResponse Dispatch(const HttpRequest& request, RequestContext& context) const;

 private:
  struct Route {
    std::string method;
    std::string path;
    std::string selector;
    Handler handler;
  };
  std::vector<Route> routes_;
};

}  // namespace zelvaro::backend
