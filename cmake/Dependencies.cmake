# Every dependency comes from a Debian package (scripts/install-deps.sh).
find_package(nlohmann_json 3.11 REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(gr_json INTERFACE)
target_link_libraries(gr_json INTERFACE nlohmann_json::nlohmann_json)

add_library(gr_glm INTERFACE)
target_compile_definitions(gr_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
add_library(gr_xxhash INTERFACE)
target_link_libraries(gr_xxhash INTERFACE PkgConfig::XXHASH)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(gr_bullet INTERFACE)
target_link_libraries(gr_bullet INTERFACE PkgConfig::BULLET)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(gr_sdl INTERFACE)
target_link_libraries(gr_sdl INTERFACE PkgConfig::SDL2)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_library(gr_gl INTERFACE)
target_link_libraries(gr_gl INTERFACE PkgConfig::EPOXY)

add_library(gr_stb INTERFACE)
target_include_directories(gr_stb SYSTEM INTERFACE /usr/include/stb)

# Dear ImGui: the library from the package, plus its SDL2 and OpenGL3 backends compiled from the
# sources the package ships among its examples.
set(IMGUI_BACKEND_DIR /usr/share/doc/libimgui-dev/examples/backends)
find_library(IMGUI_LIB imgui REQUIRED)
add_library(gr_imgui STATIC
  ${IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp
  ${IMGUI_BACKEND_DIR}/imgui_impl_opengl3.cpp)
target_include_directories(gr_imgui SYSTEM PUBLIC /usr/include/imgui /usr/include/imgui/backends)
# The font rasteriser and rectangle packer the packaged library leaves to the program: linked right
# after it, so they are found whatever else a program links.
add_library(gr_imgui_stb STATIC ${PROJECT_SOURCE_DIR}/cmake/imgui/imgui_stb.cpp)
target_include_directories(gr_imgui_stb SYSTEM PRIVATE /usr/include/stb)
target_compile_options(gr_imgui_stb PRIVATE -w)
# The backends' headers name SDL and GL types without including them: SDL and GL stay private, so
# that wrapping ImGui (engine/ui) does not bring SDL's or GL's headers with it.
target_link_libraries(gr_imgui PUBLIC ${IMGUI_LIB} gr_imgui_stb PRIVATE PkgConfig::SDL2 PkgConfig::EPOXY)
target_compile_options(gr_imgui PRIVATE -w)
if(GRAVELRUN_SANITIZE)
  # Debian's ImGui 1.86 OpenGL loader fills its union of 54 function pointers through a 53-entry
  # array view: the last store lands inside the union, on its own named member, but UBSan's bounds
  # check stops the program there. The rest of the library stays checked.
  target_compile_options(gr_imgui PRIVATE -fno-sanitize=bounds)
endif()

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(CLI11 REQUIRED)
