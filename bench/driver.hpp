// What the instruction-count drivers share: a count of heap allocations
// (the global operator new and delete replaced; include this header in one
// file of a program only), and the driver itself, over a table of argument
// vectors and a parse to run on each.
//
//   DRIVER N [CASE]    N rounds over every vector, or over CASE alone
//   DRIVER --list      the case names, one a line
//
// A warm-up pass over every vector runs first, also when N is 0, so that
// first-use costs (lazy symbol binding, first allocations) fall outside the
// difference of two runs. It also checks that each vector parses, or fails,
// as its table says. Only the measured rounds count allocations.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "case_vectors.hpp"

namespace {

bool counting = false;
std::size_t allocations = 0;
std::size_t allocated_bytes = 0;

void* allocate(std::size_t size, std::size_t alignment = 0) noexcept {
  if (size == 0) size = 1;
  if (counting) {
    ++allocations;
    allocated_bytes += size;
  }
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocate_or_throw(std::size_t size, std::size_t alignment = 0) {
  void* pointer = allocate(size, alignment);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

// clang-format off
void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, std::align_val_t al) { return allocate_or_throw(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return allocate_or_throw(size, static_cast<std::size_t>(al)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept { return allocate(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept { return allocate(size, static_cast<std::size_t>(al)); }
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pointer); }
// clang-format on

namespace quorl::bench {

// Runs the driver over `vectors` (CaseVector entries); `parse(args)` parses
// one vector and gives whether it failed.
template <class Vectors, class Parse>
int drive(int argc, char** argv, std::string_view program, const Vectors& vectors, Parse parse) {
  const auto usage = [program]() {
    std::fprintf(stderr, "usage: %.*s N [CASE]\n       %.*s --list\n",
                 static_cast<int>(program.size()), program.data(),
                 static_cast<int>(program.size()), program.data());
    return 2;
  };
  if (argc == 2 && std::string_view(argv[1]) == "--list") {
    for (const auto& entry : vectors)
      std::printf("%.*s\n", static_cast<int>(entry.name.size()), entry.name.data());
    return 0;
  }
  if (argc < 2 || argc > 3) return usage();
  char* end = nullptr;
  const unsigned long long rounds = std::strtoull(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0') return usage();

  // The same setup whatever is measured, so that runs differ by their rounds only.
  std::vector<std::vector<std::string>> all;
  std::vector<const std::vector<std::string>*> measured;
  all.reserve(vectors.size());
  for (const auto& entry : vectors) {
    all.push_back(entry.args());
    if (argc == 2 || entry.name == argv[2]) measured.push_back(&all.back());
  }
  if (measured.empty()) {
    std::fprintf(stderr, "%.*s: no case named '%s'\n", static_cast<int>(program.size()),
                 program.data(), argv[2]);
    return 2;
  }

  std::size_t sink = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool failed = parse(all[i]);
    if (failed != vectors[i].must_fail) {
      std::fprintf(stderr, "%.*s: %.*s %s\n", static_cast<int>(program.size()), program.data(),
                   static_cast<int>(vectors[i].name.size()), vectors[i].name.data(),
                   failed ? "failed to parse" : "parsed but must fail");
      return 1;
    }
    sink += failed ? 1 : 0;
  }

  counting = true;
  for (unsigned long long round = 0; round < rounds; ++round) {
    for (const auto* args : measured) sink += parse(*args) ? 1 : 0;
  }
  counting = false;

  const auto parses = static_cast<double>(rounds) * static_cast<double>(measured.size());
  std::printf("vectors: %zu\n", measured.size());
  std::printf("parses: %.0f\n", parses);
  std::printf("allocations: %zu\n", allocations);
  if (parses > 0) {
    std::printf("allocations per parse: %.2f\n", static_cast<double>(allocations) / parses);
    std::printf("bytes allocated per parse: %.1f\n", static_cast<double>(allocated_bytes) / parses);
  }
  return sink == static_cast<std::size_t>(-1) ? 3 : 0;
}

}  // namespace quorl::bench
