// A hand-off that a test holds open, so that it can look at the screen and the
// terminal while the next program loads: a folder of programs with a copy of
// the built program that hands off, and beside it, under the next program's
// name, a script that waits on a FIFO until the test lets it go on.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "support/programs.hpp"

namespace vel::testing {

class HeldHandOff {
 public:
  // What the held program does once the test lets it go on.
  enum class Then { StartsTheProgram, Ends };

  // Makes `folder` afresh with a copy of the built program `from`, and as
  // `next` a script that runs the shell lines `first`, waits for go(), then
  // starts the built `next` or ends.
  HeldHandOff(const std::filesystem::path& folder, const std::string& from, const std::string& next,
              Then then, const std::string& first = {})
      : start_(folder / from), go_(folder / "go") {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(program(from), start_);
    if (::mkfifo(go_.c_str(), 0600) != 0)
      throw std::system_error(errno, std::generic_category(), "mkfifo " + go_.string());
    const std::filesystem::path script = folder / next;
    {
      std::ofstream out(script);
      out << "#!/bin/sh\n" << first << "read line < '" << go_.string() << "'\n";
      if (then == Then::StartsTheProgram) out << "exec '" << program(next) << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }

  // The copy of the program that hands off: the one the test starts.
  std::string start() const { return start_.string(); }

  // Lets the held program go on.
  void go() const { std::ofstream(go_) << "go\n"; }

 private:
  std::filesystem::path start_, go_;
};

}  // namespace vel::testing
