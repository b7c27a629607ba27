#include "editor/credits.h"

#include "editor/presentation.h"
#include "editor/state.h"
#include "toolkit/windows/dialog_text.h"

namespace editor {

const std::string ReleaseDateText = "September 04th, 2008.";

namespace {

constexpr std::size_t kMaxText = 255;

}  // namespace

void ShowCredits() {
  std::string text = "ROVADOD.EXE " + VersionText + " - written by the ROVADOD authors |" +
                     "Dedicated to the operators who keep their boards running.||" +
                     "v1.10 released officially on:  " + ReleaseDateText + "  ||" + "Database Path: " +
                     DatabasePath;
  // A long database path loses its end rather than pushing the box apart.
  if (text.size() > kMaxText) text.resize(kMaxText);
  Shown().Message(" Ombervale's Player Database Editor Credits: ", toolkit::DialogText(text));
}

}  // namespace editor
