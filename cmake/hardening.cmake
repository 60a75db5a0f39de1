# Hardening and reproducibility for the native Release build, the one that
# is packaged and benchmarked.
#
# The flags are Debian's: the target architecture's dpkg-buildflags with
# hardening=+all, plus what cmake/hardening-additions.txt adds, for the
# package too or for the Release alone. GCC makes PIE by default. The
# optimisation and debug flags dpkg-buildflags also prints are left to the
# build type.
option(CARDIO_HARDEN "Build Release with Debian's hardening flags" ON)

# No build path in any output: the same sources give the same bytes
# wherever they are checked out or built.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")

if(NOT CARDIO_HARDEN OR CMAKE_SYSTEM_PROCESSOR STREQUAL "wasm32")
  unset(CARDIO_RELEASE_HARDENING CACHE)
  return()
endif()

# The compiler's target triplet names the architecture, in a cross build
# too; its CPU is the additions' key.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target_triplet
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "-.*" "" target_cpu "${target_triplet}")

set(hardening_compile_flags -fstack-protector-strong -Wformat -Werror=format-security)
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
  set(hardening_compile_flags ${debian_flags})
endif()

# The list's lines for this CPU and for every one, both kinds: those the
# package takes too and those the Release alone has.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/hardening-additions.txt lines REGEX "^(${target_cpu}|\\*)[ \t]")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  separate_arguments(flags UNIX_COMMAND "${line}")
  list(POP_FRONT flags cpu builds)
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-Wl,")
      set(kind link)
    else()
      set(kind compile)
    endif()
    if(flag MATCHES "^-D_FORTIFY_SOURCE=" AND hardening_compile_flags MATCHES "-D_FORTIFY_SOURCE=")
      # In the place of the release's own level.
      list(TRANSFORM hardening_compile_flags REPLACE "^-D_FORTIFY_SOURCE=.*" "${flag}")
    elseif(NOT flag IN_LIST hardening_${kind}_flags)
      list(APPEND hardening_${kind}_flags ${flag})
    endif()
  endforeach()
endforeach()

add_compile_options("$<$<CONFIG:Release>:${hardening_compile_flags}>")
add_link_options("$<$<CONFIG:Release>:${hardening_link_flags}>")
list(JOIN hardening_compile_flags " " compile_text)
list(JOIN hardening_link_flags " " link_text)
message(STATUS "Release hardening for ${target_triplet}: compile ${compile_text}; link ${link_text}")
# For scripts/hardening-table.sh, which compares them with the package's.
set(CARDIO_RELEASE_HARDENING "compile ${compile_text}; link ${link_text}" CACHE INTERNAL "")
