# Source collection by convention, so that adding a file needs no build edit:
#   *_win32.cpp  only in the Windows build
#   *_posix.cpp  only in the native build
function(apfel_collect_sources out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND result ${found})
  endforeach()
  if(WIN32)
    list(FILTER result EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER result EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# A static library from the sources below the given folders (relative to the
# current source dir). While a folder has no sources yet the target is an
# INTERFACE library, so dependants can link it all the same.
function(apfel_library name)
  set(dirs)
  foreach(d IN LISTS ARGN)
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${d})
  endforeach()
  apfel_collect_sources(src ${dirs})
  if(src)
    add_library(${name} STATIC ${src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    set(scope INTERFACE)
  endif()
  set(APFEL_LIB_SCOPE ${scope} PARENT_SCOPE)
endfunction()
