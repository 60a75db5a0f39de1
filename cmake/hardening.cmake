# Hardening and reproducibility for the native Release build, the one that
# is packaged and benchmarked.
#
# The flags are Debian's: dpkg-buildflags with hardening=+all. Debian 12's
# dpkg does not yet add stack-clash or control-flow protection (later
# releases do), so those two are added here; GCC makes PIE by default.
# The optimisation and debug flags dpkg-buildflags also prints are left to
# the build type.
option(CARDIO_HARDEN "Build Release with Debian's hardening flags" ON)

# No build path in any output: the same sources give the same bytes
# wherever they are checked out or built.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")

if(NOT CARDIO_HARDEN OR CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
  return()
endif()

set(hardening_compile_flags
    -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=3
    -fstack-clash-protection -fcf-protection)
set(hardening_link_flags -Wl,-z,relro -Wl,-z,now)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  set(debian_flags)
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*)$")
    if(kind STREQUAL LDFLAGS)
      set(hardening_link_flags ${flags})
    else()
      list(APPEND debian_flags ${flags})
    endif()
  endforeach()
  # Level 3 (as in later Debian releases) checks sizes known only at run
  # time too.
  list(TRANSFORM debian_flags REPLACE "^-D_FORTIFY_SOURCE=2$" "-D_FORTIFY_SOURCE=3")
  foreach(extra IN ITEMS -fstack-clash-protection -fcf-protection)
    if(NOT extra IN_LIST debian_flags)
      list(APPEND debian_flags ${extra})
    endif()
  endforeach()
  set(hardening_compile_flags ${debian_flags})
endif()

# Every object of ours is built for control-flow protection, but Debian
# 12's C library start files carry no such marking, so the linker would
# drop it from the program; it is stated here. Linux does not enforce
# indirect-branch tracking in user space, and shadow stacks only check
# returns, which the start files make in the ordinary way.
list(APPEND hardening_link_flags -Wl,-z,ibt -Wl,-z,shstk)

add_compile_options("$<$<CONFIG:Release>:${hardening_compile_flags}>")
add_link_options("$<$<CONFIG:Release>:${hardening_link_flags}>")
message(STATUS "Release hardening: ${hardening_compile_flags} ${hardening_link_flags}")
