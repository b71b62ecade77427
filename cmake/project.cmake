# The build the test script makes: optimised enough for the tests, without
# debug information, which would double the time CI spends compiling.
set(CMAKE_CXX_FLAGS_CHECK "-O1 -DNDEBUG" CACHE STRING "Flags of the Check build")
set(CMAKE_EXE_LINKER_FLAGS_CHECK "" CACHE STRING "")
set(CMAKE_SHARED_LINKER_FLAGS_CHECK "" CACHE STRING "")

# Shared settings of every target of the project.
add_library(jy_options INTERFACE)
target_compile_options(jy_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  $<$<CONFIG:Debug>:-O0>)
target_compile_definitions(jy_options INTERFACE
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_URL_CAST_FROM_STRING)

# jy_library(name DEPS ...): one library per source folder, made of every .cpp
# and .h file of that folder, with the Qt headers precompiled once and shared.
function(jy_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  jy_refresh_autogen(${name} "${sources}")
  add_library(${name} STATIC ${sources} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC jy_options ${A_DEPS})
  if(TARGET jy_pch)
    target_precompile_headers(${name} REUSE_FROM jy_pch)
  endif()
endfunction()

# When a folder gains or loses a file, moc must look at the sources again;
# the automatic code generator does not notice a changed glob by itself.
function(jy_refresh_autogen name sources)
  string(SHA1 hash "${sources}")
  if(NOT "${hash}" STREQUAL "${JY_SOURCES_${name}}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    set(JY_SOURCES_${name} ${hash} CACHE INTERNAL "")
  endif()
endfunction()
