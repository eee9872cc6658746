# The Debian package: `cmake --build build --target package` writes vantorik_<version>_amd64.deb
# from the build tree. Installed under /usr: the program, the tool, the Python module and the
# virtual robot, the
# language files, the example dances, the desktop entry and its icons, a manual page for each
# program, the copyright file and the changelog. The
# dependencies are computed from the binaries by dpkg-shlibdeps.
set(VANTORIK_PACKAGE_CONTACT_NAME "The Vantorik developers" CACHE STRING "The package's maintainer")
set(VANTORIK_PACKAGE_CONTACT_EMAIL "maintainers@vantorik.example.org" CACHE STRING
    "The maintainer's mail address")

# The package is native (no Debian revision), so its changelog is changelog.gz. Manual pages and
# the changelog are installed compressed, as Debian keeps them; -n leaves the
# time and name out, so the same text gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(package_doc_dir ${CMAKE_BINARY_DIR}/package-doc)
configure_file(${CMAKE_SOURCE_DIR}/docs/debian/changelog.in ${package_doc_dir}/changelog @ONLY)
set(compressed_docs)
foreach(page vantorik.1 vantorik-cli.1 vantorik-sim.1)
  add_custom_command(OUTPUT ${package_doc_dir}/${page}.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/docs/man/${page} > ${package_doc_dir}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page} VERBATIM)
  list(APPEND compressed_docs ${package_doc_dir}/${page}.gz)
endforeach()
# The tool's page in Chinese too, where man finds it for a Chinese locale.
file(MAKE_DIRECTORY ${package_doc_dir}/zh_CN)
add_custom_command(OUTPUT ${package_doc_dir}/zh_CN/vantorik-cli.1.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_SOURCE_DIR}/docs/man/zh_CN/vantorik-cli.1 > ${package_doc_dir}/zh_CN/vantorik-cli.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/zh_CN/vantorik-cli.1 VERBATIM)
list(APPEND compressed_docs ${package_doc_dir}/zh_CN/vantorik-cli.1.gz)
add_custom_command(OUTPUT ${package_doc_dir}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9n -c ${package_doc_dir}/changelog > ${package_doc_dir}/changelog.gz
  DEPENDS ${package_doc_dir}/changelog VERBATIM)
list(APPEND compressed_docs ${package_doc_dir}/changelog.gz)
add_custom_target(vantorik_package_docs ALL DEPENDS ${compressed_docs})

include(GNUInstallDirs)
install(FILES ${package_doc_dir}/vantorik.1.gz ${package_doc_dir}/vantorik-cli.1.gz ${package_doc_dir}/vantorik-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_doc_dir}/zh_CN/vantorik-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/debian/copyright ${package_doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorik)
set(CPACK_PACKAGE_VERSION ${VANTORIK_VERSION_STRING})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${VANTORIK_PACKAGE_CONTACT_NAME} <${VANTORIK_PACKAGE_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control program for the Vantorik six-legged robot")
set(CPACK_PACKAGE_DESCRIPTION
    "Drives the Vantorik, a small six-legged walking robot, over a USB serial
port or over WiFi: live walking and body posing with the keyboard, the
on-screen pads or a game controller, and an editor that composes sequences
of 18-servo poses, saves them as .rob files, stores them in the robot's
slots and plays them step by step. The window is in Chinese or English.

vantorik-cli does the same robot operations from a shell, on one robot or
on a whole classroom of them at once; the Python module vantorik offers
them, with the action files, poses and gaits, to a lesson's script
(docs in /usr/share/doc/vantorik/python.md). vantorik-sim is a virtual robot to
practise on without hardware (vantorik --virtual-robot starts one and
connects to it), and five example dances come with the editor.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program loads SDL itself when it looks for a game controller or plays a song, and the sound
# libraries when it opens a song, so the binaries do not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsndfile1, libaubio5")
# The Python module loads into the Python it was built for, and no other version.
if(VANTORIK_PYTHON_VERSION)
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\1" python_major "${VANTORIK_PYTHON_VERSION}")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" python_minor "${VANTORIK_PYTHON_VERSION}")
  math(EXPR python_next "${python_minor} + 1")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", python3 (>= ${VANTORIK_PYTHON_VERSION}), python3 (<< ${python_major}.${python_next})")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's modes for what the package creates, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# Debugging symbols stay in the build tree; the package gets stripped binaries.
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
include(CPack)
