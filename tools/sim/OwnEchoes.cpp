#include "sim/OwnEchoes.h"

namespace trelvix::sim {
namespace {

// A looped-back copy arrives at once; what is older is no echo of ours.
constexpr auto kEchoWindow = std::chrono::seconds(2);

std::string Key(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void TOwnEchoes::Sent(const std::vector<std::uint8_t>& bytes, TClock::time_point now) {
  Forget(now);
  FSent.push_back({now, Key(bytes)});
  FPending[FSent.back().Bytes].push_back(now);
}

bool TOwnEchoes::TakeEcho(const std::vector<std::uint8_t>& bytes, TClock::time_point now) {
  Forget(now);
  const auto it = FPending.find(Key(bytes));
  if (it == FPending.end()) return false;
  it->second.pop_front();
  if (it->second.empty()) FPending.erase(it);
  return true;
}

void TOwnEchoes::Forget(TClock::time_point now) {
  while (!FSent.empty() && now - FSent.front().At > kEchoWindow) {
    // Copies taken as echoes are gone from the front already; this drops the rest as old.
    const auto it = FPending.find(FSent.front().Bytes);
    if (it != FPending.end()) {
      while (!it->second.empty() && now - it->second.front() > kEchoWindow) it->second.pop_front();
      if (it->second.empty()) FPending.erase(it);
    }
    FSent.pop_front();
  }
}

}  // namespace trelvix::sim
