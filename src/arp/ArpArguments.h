// What the program asks of trelvix-arp and what it answers: the command line
// is checked strictly, since the helper holds a right the caller lacks, and
// the answer is one line, "<code> <text>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arp/ArpCache.h"

namespace trelvix::arp {

struct TArpRequest {
  enum class TKind { Flush, Add };
  TKind Kind = TKind::Flush;
  int InterfaceIndex = 0;
  arp::TMacBytes Mac{};       // Add only
  std::uint32_t Address = 0;  // Add only; network byte order
};

// "flush IFINDEX" or "add IFINDEX XX-XX-XX-XX-XX-XX A.B.C.D" (arguments
// after the program name); anything else, extra arguments included, is refused.
std::optional<TArpRequest> ParseArpArguments(const std::vector<std::string>& arguments);
std::vector<std::string> ArpArguments(const TArpRequest& request);

// An address a neighbour entry may hold: no this-network, loopback,
// multicast or broadcast address.
bool UnicastAddress(std::uint32_t address);

std::string ReplyLine(const arp::TArpResult& result);
// Nothing when the text is no reply line.
std::optional<arp::TArpResult> ParseReplyLine(const std::string& line);

}  // namespace trelvix::arp
