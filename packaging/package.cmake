# What `cmake --install` puts beside the program, and the Debian package
# (`make package`, CPack). The shared-library dependencies are computed by
# dpkg-shlibdeps; the xcb platform plugin and the Arial-metric font are
# loaded at run time, so they are named by hand.
include(GNUInstallDirs)

# The one place the maintainer is named: the package, its changelog and the
# AppStream metadata take it from here.
set(CARDIO_MAINTAINER_NAME "The cardio-risk-calc authors")
set(CARDIO_MAINTAINER_EMAIL "cardio-risk-calc@example.org")
set(CARDIO_MAINTAINER "${CARDIO_MAINTAINER_NAME} <${CARDIO_MAINTAINER_EMAIL}>")
set(app_id ${CARDIO_APP_ID})

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(generated_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${packaging_dir}/${app_id}.metainfo.xml.in ${generated_dir}/${app_id}.metainfo.xml @ONLY)
configure_file(${packaging_dir}/changelog.in ${generated_dir}/changelog @ONLY)

# Debian wants the manual page and the changelog compressed, with no time
# stamp in them (gzip -n), so that the same sources give the same package.
find_program(GZIP gzip REQUIRED)
foreach(source IN ITEMS ${packaging_dir}/cardio-risk-calc.1 ${generated_dir}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${generated_dir}/${name}.gz
                     COMMAND ${GZIP} -9 -n -c ${source} > ${generated_dir}/${name}.gz
                     DEPENDS ${source})
  list(APPEND compressed ${generated_dir}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

# The icon: the SVG source for the scalable size, and the bitmap sizes
# rendered from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_source ${packaging_dir}/icons/${app_id}.svg)
set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  set(icon_png ${generated_dir}/icons/${size}x${size}/${app_id}.png)
  add_custom_command(OUTPUT ${icon_png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/icons/${size}x${size}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${icon_source} -o ${icon_png}
                     DEPENDS ${icon_source})
  list(APPEND icon_pngs ${icon_png})
  install(FILES ${icon_png} DESTINATION ${icon_theme}/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_pngs})
install(FILES ${icon_source} DESTINATION ${icon_theme}/scalable/apps)

install(FILES ${packaging_dir}/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated_dir}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated_dir}/cardio-risk-calc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/copyright ${generated_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/cardio-risk-calc)

# The project has no web site, so the metadata names no homepage. From
# Debian 13 on, AppStream warns of that and lintian repeats it as a failed
# validation; the package says so where that lintian runs. (Debian 12's
# lintian does not know the tag and would reject the override.) The
# package test still fails on any other AppStream finding.
file(STRINGS /etc/os-release debian_release REGEX "^VERSION_ID=")
string(REGEX REPLACE "[^0-9]" "" debian_release "${debian_release}")
if(debian_release AND debian_release GREATER_EQUAL 13)
  install(FILES ${packaging_dir}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME cardio-risk-calc)
endif()

# Modes in the package do not follow the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cardio-risk-calc)
set(CPACK_PACKAGE_VENDOR "${CARDIO_MAINTAINER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "risk of early myocardial dysfunction under doxorubicin")
# One string: a CMake list here would leak ";" into the control file.
set(CPACK_PACKAGE_DESCRIPTION "\
A one-window calculator for clinicians. For a patient with a malignant
breast tumour of the HFA-ICOS medium or low risk group who receives
doxorubicin, it estimates the probability that early signs of impaired
myocardial function develop, from four genotype indicators (rs2232228,
rs35068180, rs243866 and rs3918242): the logistic score, the probability
and whether it reaches the warning threshold.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CARDIO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
# The native Wayland platform plugin; without it Wayland sessions use XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
