/*
 * Launches the program in a Workplace directory and waits up to ten seconds for its screen; a
 * timeout only leaves ready false, so callers test that first.
 */
#include "editor_session.h"

namespace bench {

bool EditorScreenShown(const PtyProgram& program) {
  return program.RowText(1).find("Ombervale") != std::string::npos &&
         program.RowText(13).find("Quit and Save") != std::string::npos;
}

Launch EditorLaunch(const Workplace& place) {
  Launch launch;
  launch.argv = {ProgramPath()};
  launch.workDir = place.Path();
  return launch;
}

EditorSession::EditorSession(std::size_t records) : place(records) {
  // place is declared before program, so it outlives the process.
  program = std::make_unique<PtyProgram>(EditorLaunch(place));
  ready = program->WaitForScreen([&] { return EditorScreenShown(*program); }, std::chrono::seconds(10)).has_value();
  program->Settle(std::chrono::milliseconds(200), std::chrono::seconds(2));
}

}  // namespace bench
