// An open file descriptor that closes itself on every way out, and the two things every user of
// one needs: opening with O_CLOEXEC and writing bytes through interrupted and partial writes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <utility>

namespace besedka {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // `path` opened with `flags` and O_CLOEXEC; not valid() when the system refused.
  static Descriptor Open(const std::filesystem::path& path, int flags, mode_t mode = 0);

  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }

  // Writes all of `bytes`; false when the system refused part of them.
  bool WriteAll(std::string_view bytes) const;
  // Closes now. False when close reported an error, which is where a late write error shows up;
  // true for a descriptor that was not open.
  bool Close();

 private:
  int fd_ = -1;
};

}  // namespace besedka
