// ah_devserver: the local stand-in for the maker's servers (see dev_server.h and
// docs/devserver.md).
//   ah_devserver [--port N] [--capture FILE] [--script FILE] [--write-config FILE]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/devserver/dev_server.h"

namespace {
// The handler does nothing but set this flag, because little else is allowed inside a signal
// handler. The loop in main polls it, so shutdown runs on the main thread as ordinary code.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Every service points at the same base address; only the events entry carries a path suffix,
// "/eNN".
nlohmann::ordered_json ClientConfig(const std::string& base) {
  return {{"servers",
           {{"curator", base},
            {"static_init", base},
            {"session", base},
            {"event", base},
            {"crash_report", base},
            {"events", base + "/eNN"}}}};
}

int Usage() {
  std::fprintf(stderr,
               "usage: ah_devserver [--port N] [--capture FILE] [--script FILE] [--write-config FILE] [--cross-promotion]\n"
               "  --port N            listen on 127.0.0.1:N (default 8787; 0 = any free port)\n"
               "  --capture FILE      append every request to FILE as JSON lines\n"
               "  --script FILE       scripted answers (JSON object of paths)\n"
               "  --write-config FILE write the game's --config file pointing at this server\n"
               "  --cross-promotion   interstitials come from the studio's own creatives first\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  devserver::DevServer::Options options;
  options.port = 8787;
  std::string scriptPath, configOut;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i past the value it returns, so the loop does not read that value as an option. At the
    // end of the arguments it returns null, the condition fails, and a trailing "--port" falls
    // through to Usage.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--port" && (v = next())) options.port = std::atoi(v);
    else if (a == "--capture" && (v = next())) options.capturePath = v;
    else if (a == "--script" && (v = next())) scriptPath = v;
    else if (a == "--write-config" && (v = next())) configOut = v;
    else if (a == "--cross-promotion") options.crossPromotion = true;
    else return Usage();
  }
  devserver::DevServer server;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, bad text yields a discarded value instead of a throw. The order of the
    // tests below means LoadScript only sees parsed JSON, and an empty reason is reported as "not
    // JSON".
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    std::string why;
    if (!in || j.is_discarded() || !server.LoadScript(j, &why)) {
      std::fprintf(stderr, "ah_devserver: bad script %s: %s\n", scriptPath.c_str(), why.empty() ? "not JSON" : why.c_str());
      return 1;
    }
  }
  std::string error;
  // The script is loaded before this point, so the very first request already gets its scripted
  // answer.
  if (!server.Start(options, &error)) {
    std::fprintf(stderr, "ah_devserver: %s\n", error.c_str());
    return 1;
  }
  // Written only after a successful start: with --port 0 the port to put in the file is not known
  // until the server is bound.
  if (!configOut.empty()) {
    std::ofstream out(configOut);
    out << ClientConfig(server.baseUrl()).dump(2) << "\n";
  }
  std::printf("ah_devserver: listening on %s\n", server.baseUrl().c_str());
  if (!options.capturePath.empty()) std::printf("ah_devserver: capture in %s\n", options.capturePath.c_str());
  // Output to a pipe or file is buffered, so without the flush a parent process waiting for the
  // address would not see it while the server runs.
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}
