# Hardening and reproducibility for the native Release build, the one that
# is packaged and benchmarked.
#
# The flags are Debian's: the target architecture's dpkg-buildflags with
# hardening=+all, plus what a newer release gives that architecture
# (cmake/hardening-additions.txt). GCC makes PIE by default. The
# optimisation and debug flags dpkg-buildflags also prints are left to the
# build type.
option(CARDIO_HARDEN "Build Release with Debian's hardening flags" ON)

# No build path in any output: the same sources give the same bytes
# wherever they are checked out or built.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")

if(NOT CARDIO_HARDEN OR CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
  return()
endif()

# The compiler's target triplet names the architecture, in a cross build
# too; its CPU is the additions' key.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target_triplet
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "-.*" "" target_cpu "${target_triplet}")

set(hardening_compile_flags -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=3)
set(hardening_link_flags -Wl,-z,relro -Wl,-z,now)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  # A cross build takes the target's flags, unless the caller named an
  # architecture as dpkg-buildpackage does.
  set(target_arch)
  find_program(DPKG_ARCHITECTURE dpkg-architecture)
  if(CMAKE_CROSSCOMPILING AND DPKG_ARCHITECTURE AND NOT DEFINED ENV{DEB_HOST_ARCH})
    execute_process(COMMAND ${DPKG_ARCHITECTURE} -t ${target_triplet} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE target_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    COMMAND_ERROR_IS_FATAL ANY)
    set(target_arch DEB_HOST_ARCH=${target_arch})
  endif()
  set(debian_flags)
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${target_arch} ${DPKG_BUILDFLAGS} --get ${kind}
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
  set(hardening_compile_flags ${debian_flags})
endif()

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/hardening-additions.txt additions REGEX "^${target_cpu}[ \t]")
separate_arguments(additions UNIX_COMMAND "${additions}")
list(POP_FRONT additions)
foreach(extra IN LISTS additions)
  if(NOT extra IN_LIST hardening_compile_flags)
    list(APPEND hardening_compile_flags ${extra})
  endif()
endforeach()

# Every object of ours is built for control-flow protection, but Debian
# 12's C library start files carry no such marking, so the linker would
# drop it from the program; it is stated here. Linux does not enforce
# indirect-branch tracking in user space, and shadow stacks only check
# returns, which the start files make in the ordinary way. Other linkers
# than x86's ignore the two, with a warning.
if(-fcf-protection IN_LIST hardening_compile_flags)
  list(APPEND hardening_link_flags -Wl,-z,ibt -Wl,-z,shstk)
endif()

add_compile_options("$<$<CONFIG:Release>:${hardening_compile_flags}>")
add_link_options("$<$<CONFIG:Release>:${hardening_link_flags}>")
list(JOIN hardening_compile_flags " " compile_text)
list(JOIN hardening_link_flags " " link_text)
message(STATUS "Release hardening for ${target_triplet}: compile ${compile_text}; link ${link_text}")
