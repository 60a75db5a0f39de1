# Tests and tools that start one of our programs from a script, rather than
# as CTest's own command, start it by the path cardio_runnable gives: in a
# cross build, a script that runs it through CMAKE_CROSSCOMPILING_EMULATOR,
# as CTest runs the programs it starts itself. The script keeps the
# program's process id (exec), so tests that follow it by id still can.
include_guard(GLOBAL)

function(cardio_runnable variable target)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(emulator)
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND emulator "'${word}' ")
  endforeach()
  set(wrapper ${CMAKE_BINARY_DIR}/run-emulated/$<CONFIG>/${target})
  set(${variable} ${wrapper} PARENT_SCOPE)
  get_property(made GLOBAL PROPERTY cardio_runnable_${target})
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY cardio_runnable_${target} TRUE)
  file(GENERATE OUTPUT ${wrapper}
       CONTENT "#!/bin/sh\nexec ${emulator}'$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endfunction()

# add_test for a test whose script runs our programs. Cross-built with no
# emulator, nothing here can run them: the test is skipped, saying why.
function(cardio_add_program_test name)
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo
             "SKIPPED: cross-built for ${CMAKE_SYSTEM_PROCESSOR} with no CMAKE_CROSSCOMPILING_EMULATOR to run its programs")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
  else()
    add_test(NAME ${name} COMMAND ${ARGN})
  endif()
endfunction()
