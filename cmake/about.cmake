# What the program says of itself, as the files that describe it need it:
#   CARDIO_SUMMARY             the summary, as a sentence begins (a capital)
#   CARDIO_DESCRIPTION         packaging/description.txt, one paragraph a line
#   CARDIO_DESCRIPTION_XML     the same as AppStream <p> elements
#   CARDIO_DESCRIPTION_MAN     the same as a manual page's paragraphs
set(CARDIO_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CARDIO_DESCRIPTION_FILE})

string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CARDIO_SUMMARY "${first}${rest}")

# Paragraphs are separated by empty lines; lines within one are joined.
file(READ ${CARDIO_DESCRIPTION_FILE} text)
string(STRIP "${text}" text)
string(REGEX REPLACE "\n[ \t]*\n" "<paragraph>" text "${text}")
string(REPLACE "\n" " " text "${text}")
set(CARDIO_DESCRIPTION "")
set(CARDIO_DESCRIPTION_XML "")
set(CARDIO_DESCRIPTION_MAN "")
while(NOT text STREQUAL "")
  string(FIND "${text}" "<paragraph>" end)
  if(end EQUAL -1)
    set(paragraph "${text}")
    set(text "")
  else()
    string(SUBSTRING "${text}" 0 ${end} paragraph)
    math(EXPR end "${end} + 11")
    string(SUBSTRING "${text}" ${end} -1 text)
  endif()
  string(APPEND CARDIO_DESCRIPTION "${paragraph}\n")
  string(APPEND CARDIO_DESCRIPTION_XML "    <p>\n      ${paragraph}\n    </p>\n")
  string(APPEND CARDIO_DESCRIPTION_MAN ".PP\n${paragraph}\n")
endwhile()
string(STRIP "${CARDIO_DESCRIPTION_XML}" CARDIO_DESCRIPTION_XML)
string(STRIP "${CARDIO_DESCRIPTION_MAN}" CARDIO_DESCRIPTION_MAN)
