# A Debian package of the program and its desktop entry. The shared-library
# dependencies (Qt 6 Widgets, ICU, ...) are computed by dpkg-shlibdeps; the
# xcb platform plugin and the Arial-metric font are loaded at run time, so
# they are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cardio-risk-calc)
set(CPACK_PACKAGE_VENDOR "cardio-risk-calc developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Risk of early myocardial dysfunction under doxorubicin, from four gene markers")
set(CPACK_PACKAGE_DESCRIPTION
    "A one-window calculator for clinicians: from four genotype indicators (rs2232228, rs35068180,\n"
    "rs243866, rs3918242) it gives the logistic score, the probability that early signs of\n"
    "impaired myocardial function develop in breast-cancer patients treated with doxorubicin,\n"
    "and whether that probability reaches the warning threshold.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "cardio-risk-calc developers <root@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
# The native Wayland platform plugin; without it Wayland sessions use XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
