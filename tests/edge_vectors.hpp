// Argument vectors at the edges of the grammar: help and version requests,
// typed failures of every kind the parser reports, boundary numbers, `--`,
// `=` spellings, short options, empty words and bytes that are not UTF-8.
// Together with the parse suite's vectors they drive the concurrency test
// and seed the fuzzer.
#pragma once

#include <string>
#include <vector>

namespace quorl::edges {

// Each vector begins with the program name; a few names are hostile.
inline const std::vector<std::vector<std::string>>& edge_vectors() {
  static const std::vector<std::vector<std::string>> vectors = {
      {"quorl"},
      {"quorl", "-h"},
      {"quorl", "--help"},
      {"quorl", "--help=x"},
      {"quorl", "-V"},
      {"quorl", "--version"},
      {"quorl", "help", "live", "start"},
      {"quorl", "help", "nosuch"},
      {"quorl", "live"},
      {"quorl", "live", "-V"},
      {"quorl", "live", "help", "fork"},
      {"quorl", "senf", "target"},
      {"quorl", "-x"},
      {"quorl", "--", "send"},
      {"quorl", "poll", "myid", "--timeout=18446744073709551615"},
      {"quorl", "poll", "myid", "--timeout", "18446744073709551616"},
      {"quorl", "poll", "myid", "--timeout"},
      {"quorl", "poll", "myid", "--timeout=+0007"},
      {"quorl", "poll", "myid", "--sesion-id", "x"},
      {"quorl", "_psyche-wrapper", "me", "1", "4294967296", "sess"},
      {"quorl", "_psyche-wrapper", "me", "1", "4294967295", "sess", "yes", "extra"},
      {"quorl", "new-alarm", "me", "5m", "--message-file", "./f", "--", "--not-an-option"},
      {"quorl", "new-alarm", "me", "5m", "--message-file="},
      {"quorl", "new-alarm", "me", "5m", "--message-file", "\xff\xfe"},
      {"quorl", "new-alarm", "me", "5m", "ok", "\xc3\x28"},
      {"quorl", "live", "signoff", "me", "-mbye"},
      {"quorl", "live", "signoff", "me", "-m=bye", "-m", "again"},
      {"quorl", "live", "stop", "--all=yes"},
      {"quorl", "live", "pulse-wait", "-1"},
      {"quorl", "sync-pull-async", "--project", "p"},
      {"quorl", "send", "\xff"},
      {"quorl", "send", "", ""},
      {"quorl", "send", "t", "--reply-to"},
      {"quorl", "stop", "--all", "--all"},
      {"quorl", "\xe2\x98\x83"},
      {"quorl", "live", "fork", "-", "--", "-x"},
      {"quorl", "help", "help"},
      {"quorl", "live", "help", "--help"},
      {"quorl", "poll", "me", "--timeout", "-5"},
      {"quorl", "send", "t", "--rep", "x"},
      // Program names that must not reach a terminal as they are.
      {"\x1b[31mq\xff", "send"},
      {"/tmp/\x1b]52;c;cHduZWQ=\a\x1b[2J", "--help"},
      {"qu\norl\xc2\x9b", "live", "stop", "--all", "x", "y"},
      {"", "foobar"},
  };
  return vectors;
}

}  // namespace quorl::edges
