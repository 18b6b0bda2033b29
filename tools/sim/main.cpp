// trelvix-sim: plays the controllers of one network namespace.
//
//   trelvix-sim --config FILE [--interface IF] [--record FILE] [--ready FILE]
//
// Runs until SIGINT or SIGTERM. --ready names a file written once the
// controllers' addresses are up and the port is open, so a caller can wait.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/SimConfig.h"
#include "sim/SimServer.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
  gStop = 1;
}

int Usage() {
  std::fprintf(
      stderr, "usage: trelvix-sim --config FILE [--interface IF] [--record FILE] [--ready FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string configPath, interface, record, ready;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--config") {
      configPath = value;
    } else if (arg == "--interface") {
      interface = value;
    } else if (arg == "--record") {
      record = value;
    } else if (arg == "--ready") {
      ready = value;
    } else {
      return Usage();
    }
  }
  if (configPath.empty()) return Usage();

  std::ifstream file(configPath);
  if (!file) {
    std::fprintf(stderr, "trelvix-sim: cannot read %s\n", configPath.c_str());
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  trelvix::sim::TSimConfig config;
  try {
    config = trelvix::sim::ParseSimConfig(text.str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trelvix-sim: %s\n", e.what());
    return 1;
  }
  if (!interface.empty()) config.Interface = interface;
  if (!record.empty()) config.RecordPath = record;

  trelvix::sim::TSimServer server(std::move(config));
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "trelvix-sim: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (!ready.empty()) std::ofstream(ready) << "ready\n";
  while (!gStop) server.RunOnce(100);
  return 0;
}
