# The version resources are compiled with windres.
enable_language(RC)
# The Windows console build: rovadod.exe and ombplay.exe, the tests that run
# under wine, and a zip archive to ship.
rovadod_module(rovadod_sample tools/sample)
rovadod_uses(rovadod_sample rovadod_editor)
rovadod_module(rovadod_svg tools/svg)
rovadod_uses(rovadod_svg rovadod_platform)
rovadod_module(rovadod_ombplay tools/ombplay)
rovadod_uses(rovadod_ombplay rovadod_sample rovadod_svg)
add_executable(ombplay tools/ombplay.cpp)
target_link_libraries(ombplay PRIVATE rovadod_ombplay)

# Each program's manifest (long paths, the supported versions, UTF-8 as the
# ANSI code page) and version resource (product, version, licence).
configure_file(packaging/windows/program.manifest ${CMAKE_BINARY_DIR}/program.manifest @ONLY)
set(MANIFEST ${CMAKE_BINARY_DIR}/program.manifest)
foreach(PROGRAM rovadod ombplay)
  if(PROGRAM STREQUAL rovadod)
    set(DESCRIPTION "ROVADOD, the Ombervale player database editor")
  else()
    set(DESCRIPTION "ombplay, the Ombervale player database tool")
  endif()
  configure_file(packaging/windows/program.rc.in ${CMAKE_BINARY_DIR}/${PROGRAM}.rc @ONLY)
  target_sources(${PROGRAM} PRIVATE ${CMAKE_BINARY_DIR}/${PROGRAM}.rc)
endforeach()

option(ROVADOD_WINDOWS_TESTS "Build the tests that run under wine" ON)
if(ROVADOD_WINDOWS_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

install(TARGETS rovadod ombplay RUNTIME DESTINATION .)
# A read-me for Windows, with the CR LF line ends its editors expect.
configure_file(packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt LICENSE packaging/censor.dat DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME rovadod)
set(CPACK_PACKAGE_VENDOR "The ROVADOD developers")
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
