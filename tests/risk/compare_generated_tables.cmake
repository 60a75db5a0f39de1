# The committed tables against what the generator makes from this machine's
# ICU. Only an ICU of the tables' own Unicode version can judge them: an
# older one lacks the newest digit sets and a newer one has more, so with
# either the check is skipped (the ICU test still compares every code point
# both know); MODE=write refuses to put older tables in place of newer ones.
execute_process(COMMAND ${GENERATOR} --unicode-version OUTPUT_VARIABLE here
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS ${COMMITTED} first_line LIMIT_COUNT 1)
string(REGEX MATCH "\\(Unicode ([0-9.]+)\\)" found "${first_line}")
set(tables ${CMAKE_MATCH_1})
if(MODE STREQUAL "write" AND tables VERSION_GREATER here)
  message(FATAL_ERROR "not writing tables of Unicode ${here} over those of ${tables}")
endif()
if(NOT MODE STREQUAL "write" AND NOT tables VERSION_EQUAL here)
  message("SKIPPED: the tables follow Unicode ${tables}; this ICU has Unicode ${here}")
  return()
endif()

if(MODE STREQUAL "write")
  set(OUTPUT ${COMMITTED})
endif()
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()
if(MODE STREQUAL "write")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${OUTPUT}
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${COMMITTED} differs from what ICU ${here} gives; "
                      "rebuild it with: cmake --build build --target unicode_tables")
endif()
message("the tables are ICU's Unicode ${here}")
