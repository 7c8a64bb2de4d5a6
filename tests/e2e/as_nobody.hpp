// Runs of the program through the shell, and as a user who is not root, so
// that the modes of the files it reads are enforced.
#pragma once

#include <unistd.h>

#include <string>

#include "runner.hpp"

namespace kavren::e2e {

// Runs the program through the shell, which first applies the redirections
// of `shell` (the program is "$0" there).
inline RunResult run_through_shell(const Project& p, const std::string& shell, int timeout = 30) {
    return run_program("/bin/sh", p, timeout, {"-c", shell, KAVREN_BINARY});
}

// The shell line that runs the program as a user who is not root (nobody):
// the scratch directory is made theirs, then `prepare` (shell commands, such
// as a chmod of the files the case needs unreadable or read-only) runs, then
// the program. Empty when this cannot be arranged here.
inline std::string as_nobody(const std::string& prepare) {
    const std::string start = "chmod -R a+rwX . && " + prepare + " && ";
    if (::geteuid() != 0) return start + "exec \"$0\"";
    if (::access("/usr/bin/setpriv", X_OK) != 0) return "";
    // nobody must reach the program itself.
    Project probe;
    auto r = run_program("/bin/sh", probe, 10,
                         {"-c",
                          "exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "
                          "test -x \"$0\"",
                          KAVREN_BINARY});
    if (r.status != 0) return "";
    return start + "exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\"";
}

}  // namespace kavren::e2e
