# Which platform sources a build compiles. Files ending in _win32.cpp and
# the folder platform/win32/ are the Windows console's; files ending in
# _posix.cpp, and the POSIX files named below, are the terminal's and the
# POSIX file system's. Everything else compiles on both.
set(ROVADOD_PLATFORM_DIRS platform platform/dos platform/terminal)
set(rovadod_posix_only
  platform/wall_clock.cpp
  platform/dos/files.cpp
  platform/dos/names.cpp
  platform/dos/new_file.cpp
  platform/dos/search.cpp
  platform/terminal/backend.cpp
  platform/terminal/capabilities.cpp
  platform/terminal/session.cpp
  platform/terminal/start.cpp)
if(WIN32)
  list(APPEND ROVADOD_PLATFORM_DIRS platform/win32)
  list(TRANSFORM rovadod_posix_only REPLACE "[.]" "[.]")
  list(JOIN rovadod_posix_only "|" rovadod_posix_regex)
  set(ROVADOD_EXCLUDED_SOURCES "/(${rovadod_posix_regex})$|_posix[.]cpp$")
else()
  set(ROVADOD_EXCLUDED_SOURCES "_win32[.]cpp$")
endif()
