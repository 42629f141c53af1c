// Memory a parse takes stays within the order of its input. This binary
// replaces the global operator new to count the bytes allocated while a
// parse runs; it holds no other tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "quorl/cli.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocated{0};

}  // namespace

// The replacements hand out and take back malloc's blocks.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    allocated.fetch_add(size, std::memory_order_relaxed);
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using Words = std::vector<std::string>;

// What the argument vector itself occupies: its string objects and the
// characters of every word.
std::size_t input_bytes(const Words& args) {
  std::size_t bytes = args.size() * sizeof(std::string);
  for (const std::string& word : args) bytes += word.size() + 1;
  return bytes;
}

// Bytes allocated while parsing `args`, the result's own memory included.
std::size_t bytes_to_parse(const Words& args) {
  allocated = 0;
  counting = true;
  {
    const auto result = quorl::parse_command_line(args);
    counting = false;
  }
  return allocated;
}

constexpr std::size_t kSlack = 64 * 1024;  // the command tree, help texts, small buffers

TEST(HostileAlloc, AHundredThousandWordLineTakesMemoryOfItsOwnOrder) {
  for (const std::size_t length : {std::size_t{4}, std::size_t{24}, std::size_t{200}}) {
    // Two trailing lists, and a line that fails at its fourth word.
    for (const Words& head :
         {Words{"quorl", "new-alarm", "me", "5m"}, Words{"quorl", "live", "amend-signoff", "me"},
          Words{"quorl", "send", "t", "f"}}) {
      Words args = head;
      for (int i = 0; i < 100'000; ++i) args.push_back(std::string(length, 'a' + i % 26));
      SCOPED_TRACE(head[1] + " with words of " + std::to_string(length) + " bytes");
      const std::size_t input = input_bytes(args);
      EXPECT_LE(bytes_to_parse(args), 4 * input + kSlack) << "input: " << input << " bytes";
    }
  }
}

TEST(HostileAlloc, AMebibyteWordTakesMemoryOfItsOwnOrder) {
  const std::string big(std::size_t{1} << 20U, 'x');
  for (const Words& args :
       {Words{"quorl", "send", big}, Words{"quorl", "send", "t", "--reply-to", big},
        Words{"quorl", "new-alarm", "me", "5m", "--message-file=" + big, big}}) {
    SCOPED_TRACE(args[1]);
    const std::size_t input = input_bytes(args);
    EXPECT_LE(bytes_to_parse(args), 4 * input + kSlack) << "input: " << input << " bytes";
  }
}

}  // namespace
