# The section "How the risk is calculated" (packaging/model_section.txt),
# written by tools/write_model_section with the core's constants and the
# window's captions as the page, the manual page and the AppStream
# metadata are built, and as the README's copy is checked.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/run-while-building.cmake)
set(CARDIO_MODEL_SECTION_TEXT ${PROJECT_SOURCE_DIR}/packaging/model_section.txt)

# cardio_write_model_section(FORMAT OUTPUT [TEMPLATE]): the section alone,
# or TEMPLATE with its line @MODEL_SECTION@ replaced by it. FORMAT is
# html, man, markdown or appstream.
function(cardio_write_model_section format output)
  get_property(writer GLOBAL PROPERTY cardio_model_section_writer)
  if(NOT writer)
    set(sources ${PROJECT_SOURCE_DIR}/src)
    cardio_build_machine_program(writer write_model_section
      SOURCES ${PROJECT_SOURCE_DIR}/tools/write_model_section.cpp ${sources}/risk/number_writer.cpp
      INCLUDES ${sources}/risk ${sources}/window
      DEPENDS ${sources}/risk/risk.h ${sources}/risk/number_writer.h ${sources}/window/window_layout.h)
    set_property(GLOBAL PROPERTY cardio_model_section_writer ${writer})
    set_property(GLOBAL PROPERTY cardio_model_section_writer_depends ${writer_depends})
  endif()
  get_property(writer_depends GLOBAL PROPERTY cardio_model_section_writer_depends)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${writer} ${format} ${CARDIO_MODEL_SECTION_TEXT} ${output} ${ARGN}
    DEPENDS ${writer_depends} ${CARDIO_MODEL_SECTION_TEXT} ${ARGN}
    COMMENT "Writing how the risk is calculated into ${output}")
endfunction()
