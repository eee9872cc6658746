# vantorik_library(FOLDER): one static library per source folder, named vantorik_FOLDER, built from
# every .cpp, .h and .ui in it (a new class pair needs no edit).
#
# Headers are included with their folder ("link/serialport.h"). Each library publishes an include
# root of its own that holds only a link to its folder, so a file sees the headers of its own folder
# and of the libraries it links, and nothing else: an include that runs up a layer, or sideways to a
# folder not linked, fails to build. The folder's CMakeLists.txt states what it links.
function(vantorik_library folder)
  set(options)
  set(one_value)
  set(multi_value EXCLUDE)
  cmake_parse_arguments(ARG "${options}" "${one_value}" "${multi_value}" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()
  set(target vantorik_${folder})
  add_library(${target} STATIC ${sources})
  set(include_root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${include_root})
  if(NOT EXISTS ${include_root}/${folder})
    file(CREATE_LINK ${dir} ${include_root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${include_root})
endfunction()

# The forms' generated headers (ui_*.h) of a library, for the tests that reach into a form.
function(vantorik_publish_forms target)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
endfunction()
