# The Windows console build: rovadod.exe and ombplay.exe, the tests that run
# under wine, and a zip archive to ship.
rovadod_module(rovadod_sample tools/sample)
rovadod_uses(rovadod_sample rovadod_editor)
rovadod_module(rovadod_ombplay tools/ombplay)
rovadod_uses(rovadod_ombplay rovadod_sample)
add_executable(ombplay tools/ombplay.cpp)
target_link_libraries(ombplay PRIVATE rovadod_ombplay)

option(ROVADOD_WINDOWS_TESTS "Build the tests that run under wine" ON)
if(ROVADOD_WINDOWS_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

install(TARGETS rovadod ombplay RUNTIME DESTINATION .)
install(FILES README.md LICENSE packaging/censor.dat DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME rovadod)
set(CPACK_PACKAGE_VENDOR "The ROVADOD developers")
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
