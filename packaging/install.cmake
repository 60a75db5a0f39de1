# What `cmake --install` puts beside the program: its desktop entry,
# AppStream metadata, icons and manual page, written from what the project
# says of itself (cmake/about.cmake). Debian's packaging (debian/) installs
# the same tree; the licence goes in only for other installs, since a
# Debian package carries debian/copyright instead.
include(GNUInstallDirs)
option(CARDIO_INSTALL_LICENSE "Install LICENSE into the documentation folder" ON)

# The one place the maintainer is named upstream: the AppStream metadata
# takes it from here.
set(CARDIO_MAINTAINER_NAME "The cardio-risk-calc authors")
set(CARDIO_MAINTAINER_EMAIL "cardio-risk-calc@example.org")
set(app_id ${CARDIO_APP_ID})
# AppStream's developer id: the reverse-DNS domain of the app id.
string(REGEX REPLACE "\\.[^.]*$" "" CARDIO_DEVELOPER_ID "${app_id}")

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(generated_dir ${PROJECT_BINARY_DIR}/packaging)
# How the risk is calculated goes into the manual page and the metadata
# as they are built, from the core's constants (cmake/model-section.cmake):
# configure_file leaves its placeholder as it is. The README's copy is
# written too, for its test.
set(MODEL_SECTION @MODEL_SECTION@)
configure_file(${packaging_dir}/app.metainfo.xml.in ${generated_dir}/${app_id}.metainfo.xml.in @ONLY)
configure_file(${packaging_dir}/app.desktop.in ${generated_dir}/${app_id}.desktop @ONLY)
configure_file(${packaging_dir}/cardio-risk-calc.1.in ${generated_dir}/cardio-risk-calc.1.in @ONLY)
include(${PROJECT_SOURCE_DIR}/cmake/model-section.cmake)
cardio_write_model_section(appstream ${generated_dir}/${app_id}.metainfo.xml ${generated_dir}/${app_id}.metainfo.xml.in)
cardio_write_model_section(man ${generated_dir}/cardio-risk-calc.1 ${generated_dir}/cardio-risk-calc.1.in)
cardio_write_model_section(markdown ${generated_dir}/model_section.md)
add_custom_target(metadata ALL DEPENDS ${generated_dir}/${app_id}.metainfo.xml ${generated_dir}/model_section.md)

# The manual page compressed with no time stamp in it (gzip -n), so that
# the same sources give the same bytes.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${generated_dir}/cardio-risk-calc.1.gz
                   COMMAND ${GZIP} -9 -n -c ${generated_dir}/cardio-risk-calc.1 > ${generated_dir}/cardio-risk-calc.1.gz
                   DEPENDS ${generated_dir}/cardio-risk-calc.1)
add_custom_target(manual_page ALL DEPENDS ${generated_dir}/cardio-risk-calc.1.gz)

# The icon: the SVG source for the scalable size, and the bitmap sizes
# rendered from it.
set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  set(icon_png ${generated_dir}/icons/${size}x${size}/${app_id}.png)
  cardio_render_icon(${icon_png} ${size})
  list(APPEND icon_pngs ${icon_png})
  install(FILES ${icon_png} DESTINATION ${icon_theme}/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_pngs})
install(FILES ${CARDIO_ICON_SOURCE} DESTINATION ${icon_theme}/scalable/apps RENAME ${app_id}.svg)

install(FILES ${generated_dir}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated_dir}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated_dir}/cardio-risk-calc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(CARDIO_INSTALL_LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/cardio-risk-calc)
endif()

# Modes of what is installed do not follow the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
