# Cross-compiles the calculation library for the browser with Debian's
# clang for wasm32-wasi and its C and C++ libraries (clang, lld, llvm,
# libc++-dev-wasm32, libclang-rt-dev-wasm32 and wasi-libc, or the same
# packages of one numbered LLVM). Usage:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
# The LLVM used is the one whose wasm32 C++ library is installed, the newest
# if there are several, so the build follows the release's own compiler;
# CARDIO_LLVM_DIR (such as /usr/lib/llvm-NN) chooses one.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

if(NOT CARDIO_LLVM_DIR)
  file(GLOB wasm_libcxx /usr/lib/llvm-*/lib/wasm32-wasi/libc++.a)
  if(NOT wasm_libcxx)
    message(FATAL_ERROR "No wasm32 C++ library found (/usr/lib/llvm-*/lib/wasm32-wasi/libc++.a): "
                        "install clang, lld, llvm, libc++-dev-wasm32, libclang-rt-dev-wasm32 and wasi-libc")
  endif()
  list(SORT wasm_libcxx COMPARE NATURAL ORDER DESCENDING)
  list(GET wasm_libcxx 0 newest)
  string(REGEX REPLACE "/lib/wasm32-wasi/libc\\+\\+\\.a$" "" CARDIO_LLVM_DIR "${newest}")
endif()
set(CARDIO_LLVM_DIR "${CARDIO_LLVM_DIR}" CACHE PATH "The LLVM that builds the module, such as /usr/lib/llvm-NN")
# The checks CMake compiles in folders of their own use the same LLVM.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CARDIO_LLVM_DIR)

# clang finds wasm-ld (lld) beside itself. The archiver is LLVM's (package
# llvm) where it is there: GNU ar writes no symbol index for wasm32
# objects, and LLVM 14's linker needs one.
set(CMAKE_C_COMPILER "${CARDIO_LLVM_DIR}/bin/clang")
set(CMAKE_CXX_COMPILER "${CARDIO_LLVM_DIR}/bin/clang++")
if(EXISTS "${CARDIO_LLVM_DIR}/bin/llvm-ar")
  set(CMAKE_AR "${CARDIO_LLVM_DIR}/bin/llvm-ar" CACHE FILEPATH "")
  set(CMAKE_RANLIB "${CARDIO_LLVM_DIR}/bin/llvm-ranlib" CACHE FILEPATH "")
endif()
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# No exceptions in the module: nothing in the core throws for its inputs,
# and the unwinding tables would only make the page heavier.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--gc-sections -Wl,--strip-all")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
