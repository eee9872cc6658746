# The version, from one place: the project's version at a release (HEAD tagged v<version>), and
# between releases that version followed by "+git<commits>.<hash>", which sorts after the release in
# Debian's order and names the commit. Outside a git checkout (a source archive) the project's
# version alone. Read when the build is configured.
set(VANTORIK_VERSION_STRING ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --tags --exact-match --match v${PROJECT_VERSION}
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} RESULT_VARIABLE at_release
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT at_release EQUAL 0)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE commits
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=8 HEAD
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE hash
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commits AND hash)
      set(VANTORIK_VERSION_STRING "${PROJECT_VERSION}+git${commits}.${hash}")
    endif()
  endif()
endif()
message(STATUS "Vantorik version ${VANTORIK_VERSION_STRING}")
