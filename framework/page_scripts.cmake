# weft_page_scripts(TARGET NAMESPACE ns SCRIPTS file.js...): the page scripts
# of a framework library (plain scripts beside its sources, type-checked by
# framework/tsconfig.json), embedded at build time by
# tools/embed-page-scripts.mjs into the generated header "page_scripts.hpp",
# which only this target sees; each script becomes the constant
# ns::<file name without .js>, a std::string_view of its text as it stands.
find_program(NODE node REQUIRED)

function(weft_page_scripts target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAMESPACE" "SCRIPTS")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_page_scripts)
  list(TRANSFORM arg_SCRIPTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set(generator ${PROJECT_SOURCE_DIR}/tools/embed-page-scripts.mjs)
  add_custom_command(
    OUTPUT ${dir}/page_scripts.hpp
    COMMAND ${NODE} ${generator} --out ${dir}/page_scripts.hpp --namespace ${arg_NAMESPACE} ${arg_SCRIPTS}
    DEPENDS ${generator} ${arg_SCRIPTS}
    COMMENT "Embedding the page scripts of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/page_scripts.hpp)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
