# The icon's one source and the one rule that renders it: the program's
# theme icons and the site's icons and favicon are all made by
# cardio_render_icon, from packaging/icons/.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(CARDIO_ICON_SOURCE ${PROJECT_SOURCE_DIR}/packaging/icons/cardio-risk-calc.svg)

# cardio_render_icon(OUTPUT SIZE [rsvg-convert options...]): the icon drawn
# SIZE pixels square into OUTPUT (a PNG, mode 644 whatever the umask).
function(cardio_render_icon output size)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${ARGN} ${CARDIO_ICON_SOURCE} -o ${output}
                     COMMAND chmod 644 ${output}
                     DEPENDS ${CARDIO_ICON_SOURCE}
                     VERBATIM)
endfunction()
