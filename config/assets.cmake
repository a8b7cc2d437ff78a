# Target merovin_assets: the embedded asset table, generated at build time
# from the web client's build (or a placeholder page when MEROVIN_WEB is off),
# the generated sounds, and the files of sounds/ (which win over generated ones).
set(MEROVIN_SERVER_URL "" CACHE STRING "Server address the web client starts with (empty: the built-in default)")
set(MEROVIN_GENERATED_SOUNDS "" CACHE PATH "Event sounds made by a host build of merovin_gen_sounds (cross-builds)")

set(assets_cpp ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
set(sounds_dir ${CMAKE_BINARY_DIR}/sounds)
set(embed_args --out ${assets_cpp})
set(embed_deps ${PROJECT_SOURCE_DIR}/tools/embed-assets.mjs)

if(MEROVIN_WEB)
  set(web_dir ${CMAKE_BINARY_DIR}/web)
  file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/web/*.ts ${PROJECT_SOURCE_DIR}/web/*.tsx
       ${PROJECT_SOURCE_DIR}/web/*.css ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.json)
  list(FILTER web_sources EXCLUDE REGEX "\\.test\\.tsx?$")
  # The address and the version are baked into the script: a change of either
  # must rebuild the client.
  set(web_settings ${CMAKE_BINARY_DIR}/generated/web-build-settings.txt)
  file(CONFIGURE OUTPUT ${web_settings} CONTENT "${MEROVIN_SERVER_URL}\n${PROJECT_VERSION}\n")
  add_custom_command(
    OUTPUT ${web_dir}/index.html
    COMMAND ${CMAKE_COMMAND} -E env VITE_MEROVIN_SERVER_URL=${MEROVIN_SERVER_URL} MEROVIN_VERSION=${PROJECT_VERSION}
            bash tools/build-web.sh ${web_dir}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${web_sources} ${PROJECT_SOURCE_DIR}/package-lock.json ${PROJECT_SOURCE_DIR}/vite.config.ts
            ${PROJECT_SOURCE_DIR}/tools/build-web.sh ${web_settings}
    COMMENT "Building the web client"
    VERBATIM)
  list(APPEND embed_args --web ${web_dir})
  list(APPEND embed_deps ${web_dir}/index.html)
else()
  list(APPEND embed_args --placeholder-page)
  list(APPEND embed_deps ${PROJECT_SOURCE_DIR}/web/index.html)
endif()

if(TARGET merovin_gen_sounds)
  add_custom_command(
    OUTPUT ${sounds_dir}/message.wav
    COMMAND merovin_gen_sounds ${sounds_dir}
    DEPENDS merovin_gen_sounds
    COMMENT "Generating the event sounds"
    VERBATIM)
  list(APPEND embed_args --sounds ${sounds_dir})
  list(APPEND embed_deps ${sounds_dir}/message.wav)
elseif(MEROVIN_GENERATED_SOUNDS)
  # A cross-build cannot run the generator it builds: the sounds come made.
  list(APPEND embed_args --sounds ${MEROVIN_GENERATED_SOUNDS})
  list(APPEND embed_deps ${MEROVIN_GENERATED_SOUNDS}/message.wav)
endif()

file(GLOB custom_sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sounds/*)
list(APPEND embed_args --sounds ${PROJECT_SOURCE_DIR}/sounds)
list(APPEND embed_deps ${custom_sounds})

find_program(NODE node REQUIRED)
add_custom_command(
  OUTPUT ${assets_cpp}
  COMMAND ${NODE} ${PROJECT_SOURCE_DIR}/tools/embed-assets.mjs ${embed_args}
  DEPENDS ${embed_deps}
  COMMENT "Embedding the web assets"
  VERBATIM)

add_library(merovin_assets STATIC ${assets_cpp})
target_include_directories(merovin_assets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/framework/include)
