#pragma once
// Lets this process write files only up to a size, as a full disk would: a
// write that reaches the limit is cut there, the next one fails (EFBIG). The
// signal the kernel sends with it is ignored meanwhile. Everything is put
// back when the object goes.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace kavro::teletext::test {

class SchreibGrenze {
 public:
  explicit SchreibGrenze(std::uintmax_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &alt_);
    alterHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit neu = alt_;
    neu.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &neu);
  }
  ~SchreibGrenze() {
    ::setrlimit(RLIMIT_FSIZE, &alt_);
    std::signal(SIGXFSZ, alterHandler_);
  }
  SchreibGrenze(const SchreibGrenze&) = delete;
  SchreibGrenze& operator=(const SchreibGrenze&) = delete;

 private:
  rlimit alt_{};
  void (*alterHandler_)(int) = SIG_DFL;
};

}  // namespace kavro::teletext::test
