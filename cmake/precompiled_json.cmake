# weft_precompiled_json(TARGET...): with clang, the targets share one
# precompiled JSON library, made once per build tree. Parsing it takes seconds
# in every file that includes it, far longer than most files' own code.
# GCC's precompiled files are over 100 MB each, and loading them costs about
# what parsing saves, so GCC builds parse it as before.
# The header is precompiled in a target of its own, from an empty file with
# the tree's flags: no consumer's definitions reach the others, and clang
# refuses a precompiled file that does not fit a use.
function(weft_precompiled_json)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  if(NOT TARGET weft_pch_json)
    set(source ${CMAKE_BINARY_DIR}/precompiled/empty.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(weft_pch_json OBJECT ${source})
    target_link_libraries(weft_pch_json PRIVATE nlohmann_json::nlohmann_json)
    target_precompile_headers(weft_pch_json PRIVATE <nlohmann/json.hpp>)
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM weft_pch_json)
  endforeach()
endfunction()
