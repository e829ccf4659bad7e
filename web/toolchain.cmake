# Cross-compiling with emscripten: its own CMake platform file, found from
# the emcc on PATH (or EMSCRIPTEN_ROOT_PATH), so that the preset names no
# installation folder.
if(NOT EMSCRIPTEN_ROOT_PATH)
  find_program(web_emcc emcc)
  if(NOT web_emcc)
    message(FATAL_ERROR "emcc not found on PATH (Debian: apt-get install emscripten)")
  endif()
  file(REAL_PATH "${web_emcc}" web_emcc_real)
  cmake_path(GET web_emcc_real PARENT_PATH EMSCRIPTEN_ROOT_PATH)
endif()
include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

# The frame ends a run by an exception, and emscripten leaves catching
# them off unless asked, in the compiler and in the linker alike.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
# Every executable is a node program unless its target says otherwise (the
# page's): node's own files, the wasm compiled before main runs (node 20
# would otherwise fetch it by its path), the exit code given back, memory
# as the run needs it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 \
-sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1")

# The linker's JavaScript optimizer needs the node module acorn. Debian
# installs it with emscripten in /usr/share/nodejs, where Debian's own node
# finds it and a node from elsewhere does not: the linker is started with
# that folder on NODE_PATH.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
