# One static library per folder of the layout; sources are picked up from the folder, so adding a
# file needs no edit here. Includes are written from the project root ("engine/core/object.h").
#
#   gr_layer(<name> <folder> DEPS <layers and libraries it uses> [WRAPS <third-party libraries>])
#
# The build keeps the layering: a library's include path reaches only its own folder and those of
# the layers it depends on. Each layer has an include root of its own in the build tree that holds
# one link, to its folder; the root is a PUBLIC include directory, so it travels with the
# dependency and nowhere else. The libraries after WRAPS (SDL, GL, ImGui, Bullet, stb) are linked
# PRIVATE: their headers are on the wrapping layer's path only, and on its own tests'.
# scripts/check_layers.py (run by the test suite) checks the tree and the compiler's view of it.
set(GR_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layer_roots)

function(gr_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;WRAPS" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "gr_layer(${name}): unexpected arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    message(FATAL_ERROR "gr_layer(${name}): the layer folder ${dir}/ does not exist")
  endif()
  foreach(dep ${L_DEPS} ${L_WRAPS})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "gr_layer(${name}): ${dep} is not a library declared before it")
    endif()
  endforeach()

  set(root ${GR_LAYER_ROOTS}/${name})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  endif()

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_WRAPS})
  else()
    if(L_WRAPS)
      message(FATAL_ERROR "gr_layer(${name}): a layer without sources cannot wrap ${L_WRAPS}")
    endif()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY GR_LAYERS ${name})
  set_property(GLOBAL PROPERTY GR_LAYER_DIR_${name} ${dir})
  set_property(GLOBAL PROPERTY GR_LAYER_DEPS_${name} ${L_DEPS})
  set_property(GLOBAL PROPERTY GR_LAYER_WRAPS_${name} ${L_WRAPS})
endfunction()

# Writes the declared layers (folder, dependencies, wrapped libraries, what its tests link beside
# it: GR_TEST_DEPS_<layer>) and the extra third-party
# uses of targets outside the layers (GR_EXTRA_WRAPS: "file|library") for scripts/check_layers.py.
function(gr_write_layer_manifest path)
  get_property(layers GLOBAL PROPERTY GR_LAYERS)
  set(entries "")
  foreach(layer ${layers})
    get_property(dir GLOBAL PROPERTY GR_LAYER_DIR_${layer})
    get_property(deps GLOBAL PROPERTY GR_LAYER_DEPS_${layer})
    get_property(wraps GLOBAL PROPERTY GR_LAYER_WRAPS_${layer})
    get_property(test_deps GLOBAL PROPERTY GR_TEST_DEPS_${layer})
    list(JOIN test_deps "\", \"" test_deps_json)
    if(test_deps)
      set(test_deps_json "\"${test_deps_json}\"")
    endif()
    list(JOIN deps "\", \"" deps_json)
    list(JOIN wraps "\", \"" wraps_json)
    if(deps)
      set(deps_json "\"${deps_json}\"")
    endif()
    if(wraps)
      set(wraps_json "\"${wraps_json}\"")
    endif()
    list(APPEND entries
         "    {\"name\": \"${layer}\", \"dir\": \"${dir}\", \"deps\": [${deps_json}], \"wraps\": [${wraps_json}], \"test_deps\": [${test_deps_json}]}")
  endforeach()
  list(JOIN entries ",\n" layers_json)
  get_property(extra GLOBAL PROPERTY GR_EXTRA_WRAPS)
  set(extra_entries "")
  foreach(e ${extra})
    string(REPLACE "|" ";" parts "${e}")
    list(GET parts 0 file)
    list(GET parts 1 lib)
    list(APPEND extra_entries "    {\"file\": \"${file}\", \"wraps\": \"${lib}\"}")
  endforeach()
  list(JOIN extra_entries ",\n" extra_json)
  file(WRITE ${path}.tmp "{\n  \"layers\": [\n${layers_json}\n  ],\n  \"extra\": [\n${extra_json}\n  ]\n}\n")
  file(COPY_FILE ${path}.tmp ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.tmp)
endfunction()
