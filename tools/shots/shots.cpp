/*
 * Runs the editor on the headless machine in a scratch directory and captures the screen for a
 * documentation picture. TakeHeadless rebuilds the scene, points the process at it, queues the
 * keys, runs the program and checks that it ended or waited as the Shot says. The current
 * directory, an environment variable and the program path belong to the whole process, so two runs
 * must not overlap.
 */
#include "tools/shots/shots.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "editor/program.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "tools/sample/sample_players.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The environment variable set for the object's lifetime.
class ScopedDrive {
 public:
  explicit ScopedDrive(const fs::path& dir) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. old_
    // stays empty if the variable was not set, so that the destructor can tell that from an empty
    // value.
    if (const char* old = std::getenv(kName)) old_ = old;
    ::setenv(kName, dir.c_str(), 1);
  }
  ~ScopedDrive() {
    if (old_)
      ::setenv(kName, old_->c_str(), 1);
    else
      ::unsetenv(kName);
  }
  ScopedDrive(const ScopedDrive&) = delete;
  ScopedDrive& operator=(const ScopedDrive&) = delete;

 private:
  static constexpr const char* kName = "ROVADOD_DRIVE_C";
  std::optional<std::string> old_;
};

class ScopedDirectory {
 public:
  // old_ is initialised before the body changes the directory, so it holds the place to return to.
  explicit ScopedDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedDirectory() {
    // The overload with an error code does not throw; an exception from a destructor during
    // unwinding would end the program.
    std::error_code ec;
    fs::current_path(old_, ec);
  }
  ScopedDirectory(const ScopedDirectory&) = delete;
  ScopedDirectory& operator=(const ScopedDirectory&) = delete;

 private:
  fs::path old_;
};

void TypeKeys(const std::string& keys) {
  for (char c : keys) {
    if (c == '\r')
      headless::Key(platform::Key::Enter);
    else
      headless::Char(c);
  }
}

}  // namespace

// The table is built on the first call and lives until the program exits, so references to its
// entries stay valid. Only the last entry expects the program to end by itself.
const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"editor.svg", "The editor screen showing record 1 of 25", Setup::Configured, "", "Record Number: 1 of 25"},
      {"prompt.svg", "Key 6: the prompt for the gems, with the spin arrows", Setup::Configured, "6",
       "Gems Change"},
      {"search.svg", "Key X: a hit of the name search asks whether it is the player wanted", Setup::Configured,
       "xshadow\r", "Are you looking for:"},
      {"reset.svg", "Key *: the stat reset tells of each field it sets to zero", Setup::Configured, "*",
       "Advisory:"},
      {"credits.svg", "Key Q: the credits box, the last thing shown", Setup::Configured, "q", "Credits:"},
      {"install.svg", "The first run asks for the add-on's directory", Setup::NoConfig, "c:\\casino",
       "c:\\casino"},
      {"missing.svg", "The notice when OMBPLAY.DAT is not where ROVADOD.CFG says", Setup::NoDatabase, "",
       "Terminating", true},
  };
  return shots;
}

Scene PrepareScene(const fs::path& root, Setup setup) {
  Scene scene{root};
  // Everything under root is deleted first, so root must be a directory used for nothing else.
  fs::remove_all(root);
  fs::create_directories(scene.driveC() / "casino");
  fs::create_directories(scene.work());
  std::string error;
  if (setup != Setup::NoDatabase &&
      !sample::WriteSampleDatabase((scene.driveC() / "casino" / "OMBPLAY.DAT").string(),
                                   sample::kSamplePlayerCount, error))
    throw std::runtime_error(error);
  // For NoDatabase the file is written too: it then names a casino directory that exists but is
  // empty.
  if (setup != Setup::NoConfig) WriteFile(scene.work() / "ROVADOD.CFG", "C:\\CASINO\\\r\n");
  return scene;
}

svg::ScreenImage TakeHeadless(const Shot& shot, const fs::path& root) {
  Scene scene = PrepareScene(root, shot.setup);
  // root must be absolute: after this change of directory, a relative path from driveC() would
  // name a different place. The scene has to exist before this line.
  ScopedDirectory inWork(scene.work());
  ScopedDrive drive(scene.driveC());
  platform::OverrideProgramPath((scene.work() / "ROVADOD.EXE").string());
  headless::Start();
  TypeKeys(shot.keys);
  // A dialog is taken down as soon as the run is cut short, so the screen
  // is caught when it is presented, as the terminal would show it.
  std::optional<svg::ScreenImage> shown;
  headless::OnPresent([&] {
    // Screens presented while keys are still queued are passed over. After that each one replaces
    // the last, so shown ends as the latest screen before the program waits.
    if (headless::PendingSteps() == 0) shown = svg::CaptureScreen();
  });
  bool ended = true;
  try {
    editor::RunOnMachine({});
  } catch (const platform::InputExhausted&) {
    // The program asked for a key after the script had run out, which means that it is waiting for
    // the operator.
    ended = false;
  }
  // Cleared before the checks below, since those may throw.
  platform::OverrideProgramPath(std::nullopt);
  // Leftover keys mean that the run stopped before the point the picture is meant to show.
  if (headless::PendingSteps() != 0)
    throw std::runtime_error(std::string(shot.file) + ": the program did not read every key");
  if (ended != shot.programEnds)
    throw std::runtime_error(std::string(shot.file) + (ended ? ": the program ended" : ": the program waits"));
  // A run that ended leaves its last screen in place.
  if (ended || !shown) return svg::CaptureScreen();
  return *shown;
}

}  // namespace shots
