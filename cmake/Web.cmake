# The browser build's libraries (emscripten): the same gr_* targets as cmake/Dependencies.cmake, so
# the layers compile unchanged. SDL2 and Bullet are built from the distribution's source packages
# by scripts/web-deps.sh (run here when its output is incomplete); Dear ImGui and xxHash compile
# from their source packages' trees here; json, glm, stb and CLI11 are header-only and come through
# a folder of links to the distribution's headers.
set(GR_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps CACHE PATH "Libraries built for the browser")
if(NOT EXISTS ${GR_WEB_DEPS}/.complete)
  message(STATUS "Building the browser libraries in ${GR_WEB_DEPS} (scripts/web-deps.sh)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh ${GR_WEB_DEPS}
                  RESULT_VARIABLE web_deps_result)
  if(NOT web_deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/web-deps.sh failed (${web_deps_result})")
  endif()
endif()
enable_language(C)
find_package(Threads REQUIRED)

set(web_prefix ${GR_WEB_DEPS}/prefix)
set(web_headers ${GR_WEB_DEPS}/include)

# Exceptions are part of the program's error handling; wasm's own are several times faster than
# emulated ones.
add_compile_options(-fwasm-exceptions)
# libc++ 13 has only the experimental coroutine header, which engine/core/std_compat.h takes on
# purpose.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions)

add_library(gr_json INTERFACE)
target_include_directories(gr_json SYSTEM INTERFACE ${web_headers})

add_library(gr_glm INTERFACE)
target_include_directories(gr_glm SYSTEM INTERFACE ${web_headers})
target_compile_definitions(gr_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

add_library(gr_xxhash STATIC ${GR_WEB_DEPS}/xxhash/xxhash.c)
target_include_directories(gr_xxhash SYSTEM PUBLIC ${GR_WEB_DEPS}/xxhash)

add_library(gr_bullet INTERFACE)
target_include_directories(gr_bullet SYSTEM INTERFACE ${web_prefix}/include/bullet)
target_link_libraries(gr_bullet INTERFACE ${web_prefix}/lib/libBulletDynamics.a
                      ${web_prefix}/lib/libBulletCollision.a ${web_prefix}/lib/libLinearMath.a)

add_library(gr_sdl INTERFACE)
target_include_directories(gr_sdl SYSTEM INTERFACE ${web_prefix}/include/SDL2)
target_link_libraries(gr_sdl INTERFACE ${web_prefix}/lib/libSDL2.a)

# WebGL 2 through emscripten's GLES3 headers (engine/render/gl.h picks them).
add_library(gr_gl INTERFACE)
target_link_options(gr_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(gr_stb INTERFACE)
target_include_directories(gr_stb SYSTEM INTERFACE ${web_headers}/stb)

# Dear ImGui's core (with its own font rasteriser and packer) and the same two backends as the
# desktop, the OpenGL one on ES 3.
set(imgui_dir ${GR_WEB_DEPS}/imgui)
add_library(gr_imgui STATIC
  ${imgui_dir}/imgui.cpp ${imgui_dir}/imgui_draw.cpp ${imgui_dir}/imgui_tables.cpp
  ${imgui_dir}/imgui_widgets.cpp ${imgui_dir}/imgui_demo.cpp
  ${imgui_dir}/backends/imgui_impl_sdl.cpp ${imgui_dir}/backends/imgui_impl_opengl3.cpp)
target_include_directories(gr_imgui SYSTEM PUBLIC ${imgui_dir} ${imgui_dir}/backends)
target_compile_definitions(gr_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_link_libraries(gr_imgui PRIVATE gr_sdl)
target_compile_options(gr_imgui PRIVATE -w)

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${web_headers})
