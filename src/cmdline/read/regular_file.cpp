/*
 * Reads a regular file whole into a string, within a byte bound, or gives a failure that can word
 * itself for a message. The path is opened first and the open descriptor is then checked with
 * fstat, so the type and size tested belong to the very file that is read. The size is checked
 * twice, before reading and after, since a file may grow in between.
 */
#include "cmdline/read/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cmdline/output/text.hpp"

namespace cmdline {

namespace {

// Closes a file descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // A copy would close the same number twice, the second time perhaps after the system had given
  // it to another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) (void)::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// Callers test S_ISREG first, so a regular file, which would come out as `other`, does not get
// here.
FileFailure::Type type_of(mode_t mode) {
  using Type = FileFailure::Type;
  if (S_ISDIR(mode)) return Type::directory;
  if (S_ISFIFO(mode)) return Type::fifo;
  if (S_ISCHR(mode)) return Type::character_device;
  if (S_ISBLK(mode)) return Type::block_device;
  if (S_ISSOCK(mode)) return Type::socket;
  return Type::other;
}

std::string_view type_text(FileFailure::Type type) {
  using Type = FileFailure::Type;
  switch (type) {
    case Type::directory:
      return "a directory";
    case Type::fifo:
      return "a FIFO";
    case Type::character_device:
      return "a character device";
    case Type::block_device:
      return "a block device";
    case Type::socket:
      return "a socket";
    case Type::other:
      break;
  }
  return "not a regular file";
}

}  // namespace

std::string size_text(std::size_t bytes) {
  constexpr std::size_t kib = 1024;
  // The largest unit that divides evenly is used, so no figure is rounded: 65536 gives "64 KiB",
  // 1536 stays "1536 bytes". Zero divides by everything and is kept out, or it would read "0 MiB".
  if (bytes != 0 && bytes % (kib * kib) == 0) return std::to_string(bytes / (kib * kib)) + " MiB";
  if (bytes != 0 && bytes % kib == 0) return std::to_string(bytes / kib) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string FileFailure::reason() const {
  switch (why) {
    case Why::not_regular:
      if (type == Type::other) return "it is not a regular file";
      return text::concat({"it is ", type_text(type), ", not a regular file"});
    case Why::too_large:
      return text::concat({"it is larger than ", size_text(limit)});
    case Why::cannot_open:
    case Why::cannot_read:
      break;
  }
  return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): glibc's and musl's are safe
}

std::string FileFailure::message(std::string_view what) const {
  return text::concat({"cannot read the ", what, " '", text::shown(path), "': ", reason()});
}

std::variant<std::string, FileFailure> read_regular_file(std::string_view path, std::size_t limit) {
  // Path and bound are set up front, so each failure carries them. `fail` moves this object out,
  // so its result has to be returned at once.
  FileFailure failure{.path = std::string(path), .limit = limit};
  const auto fail = [&failure](FileFailure::Why why, int error) {
    failure.why = why;
    failure.error = error;
    return std::move(failure);
  };
  // c_str() would end at the NUL and open a different, shorter path.
  if (path.find('\0') != std::string_view::npos) return fail(FileFailure::Why::cannot_open, ENOENT);
  // Non-blocking: opening a FIFO does not wait for a writer, nor a device
  // for its carrier; and a terminal does not become the controlling one.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg,hicpp-vararg): open(2)
  const Descriptor file(::open(failure.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0) {
    // Saved before stat, which may overwrite errno.
    const int error = errno;
    // What cannot be opened at all may still be something other than a
    // file (a socket): say so rather than the system's words.
    if (::stat(failure.path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      failure.type = type_of(status.st_mode);
      return fail(FileFailure::Why::not_regular, 0);
    }
    return fail(FileFailure::Why::cannot_open, error);
  }
  if (::fstat(file.get(), &status) != 0) return fail(FileFailure::Why::cannot_read, errno);
  if (!S_ISREG(status.st_mode)) {
    failure.type = type_of(status.st_mode);
    return fail(FileFailure::Why::not_regular, 0);
  }
  // A negative size counts as 0, as the cast would turn it into a huge number.
  const auto size = static_cast<std::uintmax_t>(std::max<off_t>(status.st_size, 0));
  if (size > limit) return fail(FileFailure::Why::too_large, 0);
  // At most limit + 1 bytes: the one past the bound tells a file that grew
  // since fstat.
  const std::size_t wanted = limit == static_cast<std::size_t>(-1) ? limit : limit + 1;
  std::string content;
  content.reserve(std::min(wanted, static_cast<std::size_t>(size) + 1));
  constexpr std::size_t chunk = std::size_t{64} << 10;
  while (content.size() < wanted) {
    const std::size_t at = content.size();
    const std::size_t ask = std::min(chunk, wanted - at);
    // Grown before the read to give it room, then cut back to the bytes that arrived; a short read
    // just leads to another round.
    content.resize(at + ask);
    const ssize_t got = ::read(file.get(), content.data() + at, ask);
    if (got < 0) {
      if (errno == EINTR) {
        // A signal interrupted the read before any data came: drop the unfilled room and ask again
        // from the same place.
        content.resize(at);
        continue;
      }
      return fail(FileFailure::Why::cannot_read, errno);
    }
    content.resize(at + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  // With a limit of 100, `wanted` is 101; a file that had 100 bytes at fstat and gained more gives
  // 101 here and is refused.
  if (content.size() > limit) return fail(FileFailure::Why::too_large, 0);
  return content;
}

}  // namespace cmdline
