#pragma once
// The libcurl HTTP client (curl multi interface, driven from Http::Poll on the main
// thread; no threads). This header includes no curl header.
#include <memory>

#include "engine/platform/http.h"

namespace eng::backend {

// Certificate verification is always on; `caBundle`, when non-empty, replaces the
// system's trusted certificates (tests with their own authority).
std::unique_ptr<Http> CreateCurlHttp(const std::string& caBundle = {});

}  // namespace eng::backend
