// Test bodies that must run in a process of their own: as another user (the
// superuser reads every file, so a file it may not read needs someone else),
// or in a mount namespace of their own (a small full disk, mounted where no
// other process sees it and gone when the child ends).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Runs the body in a forked child and gives back what it returned, or
// nullopt when the child did not end by returning (a crash, a signal). The
// child ends with _exit: nothing of the test's own is torn down twice.
std::optional<std::string> RunInChild(const std::function<std::string()>& body);

// In the child: goes on as an unprivileged user. As the superuser, that is
// nobody (65534); anyone else already is one. Empty, or why it could not.
std::string BecomeUnprivileged();

struct UnprivilegedRun {
  std::optional<std::string> result;  // what the body returned
  std::string skipped;                // or why no unprivileged child could run it
};

// The body in a child as an unprivileged user, who may list and enter the
// directory (the superuser's temporary directories are its own alone).
UnprivilegedRun RunUnprivileged(const std::string& directory, const std::function<std::string()>& body);

// In the child: a tmpfs of the given size mounted over the directory, in a
// mount namespace of the child's own whose mounts propagate nowhere
// (through a user namespace when the child may not mount otherwise). Empty,
// or why it could not.
std::string MountPrivateTmpfs(const std::string& directory, const std::string& size);

}  // namespace testsupport
