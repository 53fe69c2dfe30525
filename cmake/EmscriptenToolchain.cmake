# The toolchain of the web build: emscripten's own toolchain file, found beside the emcc on the
# path (Debian's package or an emsdk), with the two things a build with it needs from outside.
find_program(CAROUSIX_EMCC emcc REQUIRED)
file(REAL_PATH "${CAROUSIX_EMCC}" emcc_path)
cmake_path(GET emcc_path PARENT_PATH emscripten_root)
set(EMSCRIPTEN_ROOT_PATH "${emscripten_root}" CACHE PATH "The emscripten installation")

# The generated glue fetches the module with fetch() when it sees one; Node 18 and later have
# one that cannot read a file, so Node runs it without.
find_program(CAROUSIX_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CAROUSIX_NODE};--no-experimental-fetch"
    CACHE STRING "Runs a program built for the web under Node")

include("${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake")

# The optimiser of the JavaScript glue, run when a program is linked, needs acorn; a packaged
# emscripten without its own node_modules finds the system's Node packages only through
# NODE_PATH.
if(NOT EXISTS "${EMSCRIPTEN_ROOT_PATH}/node_modules/acorn")
  find_path(CAROUSIX_NODE_PACKAGES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(CAROUSIX_NODE_PACKAGES)
    set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${CAROUSIX_NODE_PACKAGES}")
  endif()
endif()
