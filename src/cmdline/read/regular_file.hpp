// Reading a file a program is given as input (a response file, a
// configuration file): a regular file only, never more than a bound, without
// ever waiting on a FIFO, a terminal or a device. A failure is a value that
// names the file and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace cmdline {

// The bound `read_regular_file` applies unless told another: 1 MiB.
inline constexpr std::size_t default_file_limit = std::size_t{1} << 20;

// Why a file could not be read.
struct FileFailure {
  enum class Why : std::uint8_t {
    cannot_open,  // the system refused to open it: `error` says why
    not_regular,  // a directory, a FIFO, a device or a socket: `type` says which
    too_large,    // more than `limit` bytes
    cannot_read,  // the system failed to read it: `error` says why
  };
  // What a file that is not regular is.
  enum class Type : std::uint8_t {
    directory,
    fifo,
    character_device,
    block_device,
    socket,
    other,
  };

  std::string path;  // the file, as it was named
  Why why = Why::cannot_open;
  int error = 0;            // the errno value, for cannot_open and cannot_read
  Type type = Type::other;  // for not_regular
  std::size_t limit = 0;    // the bound it was read with

  // Why, in a few words: the system's words for an errno value ("No such
  // file or directory"), "it is a FIFO, not a regular file", "it is larger
  // than 1 MiB".
  [[nodiscard]] std::string reason() const;
  // "cannot read the WHAT 'PATH': REASON", the path shown as a message shows
  // a word; `what` is e.g. "response file".
  [[nodiscard]] std::string message(std::string_view what) const;

  friend bool operator==(const FileFailure&, const FileFailure&) = default;
};

// A bound in bytes as a message states it: "1 MiB", "64 KiB", "100 bytes".
std::string size_text(std::size_t bytes);

// The whole content of the regular file `path`, when it holds at most
// `limit` bytes. The file is opened without blocking (a FIFO with no writer,
// a terminal or a device never makes it wait), then refused unless it is a
// regular file; at most `limit` + 1 bytes are ever read, so a file that
// grows while it is read fails as too large rather than growing the result.
// A symbolic link is followed. `path` holding a NUL byte names no file.
std::variant<std::string, FileFailure> read_regular_file(std::string_view path,
                                                         std::size_t limit = default_file_limit);

}  // namespace cmdline
