# Programs the build runs as it builds (the page's markup and answers, the
# section on the model), made from the project's sources: as any of its
# programs in a native build, and with the build machine's own compiler in
# a cross build (the web build's wasm32, a package built for another
# architecture), whose own programs cannot run here.
include_guard(GLOBAL)

# A distribution's build passes its own flags for the build machine's
# programs (CARDIO_HOST_FLAGS: compiler and linker flags in one string).
set(CARDIO_HOST_FLAGS "" CACHE STRING "Flags for the programs the build runs on the build machine")

# cardio_build_machine_program(VARIABLE NAME SOURCES file... [INCLUDES dir...] [DEPENDS file...])
# sets VARIABLE to what a custom command names as its COMMAND, and
# VARIABLE_depends to what it names in DEPENDS. In a cross build the
# program is built in the calling directory, whose custom commands alone
# may run it, by a target of its own: named in DEPENDS, that target is
# built once, before every target that runs the program. Named by its file
# alone, the program would be built by each of them at once, and run by
# one while another writes it ("Text file busy").
function(cardio_build_machine_program variable name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;INCLUDES;DEPENDS")
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(${name} ${arg_SOURCES})
    target_include_directories(${name} PRIVATE ${arg_INCLUDES})
    set(${variable} ${name} PARENT_SCOPE)
    set(${variable}_depends ${name} PARENT_SCOPE)
    return()
  endif()
  find_program(HOST_CXX NAMES g++ c++ REQUIRED)
  separate_arguments(extra_flags UNIX_COMMAND "${CARDIO_HOST_FLAGS}")
  list(TRANSFORM arg_INCLUDES PREPEND -I)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${HOST_CXX} -std=c++20 -O1 -Wall -Wextra -Wpedantic ${extra_flags} ${arg_INCLUDES}
            ${arg_SOURCES} -o ${program}
    DEPENDS ${arg_SOURCES} ${arg_DEPENDS}
    COMMENT "Building ${name} for the build machine")
  add_custom_target(${name} DEPENDS ${program})
  set(${variable} ${program} PARENT_SCOPE)
  set(${variable}_depends ${program} ${name} PARENT_SCOPE)
endfunction()
