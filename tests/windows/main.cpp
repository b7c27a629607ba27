// The Windows test program. Run as "rovadod_win_tests --hold FILE MODE" it
// is the other program of the sharing tests instead: it opens FILE with the
// DOS open mode MODE through the file services, says "held" on standard
// output and keeps the file until its standard input ends. Run as
// "rovadod_win_tests --control EVENT FILE COMMAND" it starts COMMAND and
// sends it the console event EVENT (break or c) once FILE exists, for the
// console scripts. As "--beside NAME" it prints the first line of the file
// NAME beside itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/windows/control_event.h"
#include "tests/windows/hold.h"

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--hold") == 0)
    return wintest::HoldFile(argv[2], static_cast<std::uint8_t>(std::strtoul(argv[3], nullptr, 0)));
  if (argc == 5 && std::strcmp(argv[1], "--control") == 0) return wintest::SendWhenAsked(argv[2], argv[3], argv[4]);
  if (argc == 3 && std::strcmp(argv[1], "--beside") == 0) return wintest::ReadBeside(argv[2]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
