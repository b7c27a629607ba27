# Which platform sources a build compiles: files ending in _posix.cpp are
# the terminal's and the POSIX file system's, files ending in _win32.cpp and
# the folder platform/win32/ the Windows console's; everything else
# compiles on both.
set(ROVADOD_PLATFORM_DIRS platform platform/dos platform/terminal)
if(WIN32)
  list(APPEND ROVADOD_PLATFORM_DIRS platform/win32)
  set(ROVADOD_EXCLUDED_SOURCES "_posix[.]cpp$")
else()
  set(ROVADOD_EXCLUDED_SOURCES "_win32[.]cpp$")
endif()
