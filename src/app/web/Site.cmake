# The browser build (included by CMakeLists.txt under emscripten): skypop.js and skypop.wasm,
# the page, its fonts (DejaVu Sans cut down to the letters a game shows, as WOFF2), its icons
# (drawn by the game's art), the service worker that keeps them all for offline play, and a
# brotli copy of each text file beside it for the server to send (Compress.mjs).

set(SKYPOP_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page is put together")
set(web "${CMAKE_CURRENT_SOURCE_DIR}/src/app/web")

file(GLOB SKYPOP_WEB_SOURCES CONFIGURE_DEPENDS "${web}/*.cpp")
add_executable(skypop-web ${SKYPOP_WEB_SOURCES})
skypop_headers(skypop-web PRIVATE "${CMAKE_BINARY_DIR}/include/skypop-web" app/web)
target_link_libraries(skypop-web PRIVATE skypop_view skypop_script skypop_scenes)
set_target_properties(skypop-web PROPERTIES
    OUTPUT_NAME skypop SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${SKYPOP_WEB_SITE}"
    LINK_DEPENDS "${web}/browser.js")
target_link_options(skypop-web PRIVATE
    "--js-library=${web}/browser.js"
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sFILESYSTEM=0
    -sEXPORTED_RUNTIME_METHODS=ccall)

# The program is built for size (-Oz), but what runs in every frame is built for speed: the
# engine, the components, the presentation and the front end, and the art and the sounds,
# which are made pixel by pixel and sample by sample as the page opens and plays (at -Oz small helpers are
# not inlined: the art draws about four times slower). It costs the download about 7 KB.
foreach(target IN ITEMS skypop_platform skypop_game skypop_view skypop-web)
    target_compile_options(${target} PRIVATE -O3)
endforeach()
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/src/scenes/Art.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/scenes/Clips.cpp"
    TARGET_DIRECTORY skypop_scenes PROPERTIES COMPILE_OPTIONS -O3)

# The icon maker runs under node at build time.
add_executable(skypop-icon "${web}/icon/MakeIcon.cpp")
target_link_libraries(skypop-icon PRIVATE skypop_scenes)
target_link_options(skypop-icon PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)

set(site_files)
foreach(file IN ITEMS index.html draw.js boot.js skypop.css manifest.webmanifest)
    add_custom_command(OUTPUT "${SKYPOP_WEB_SITE}/${file}"
        COMMAND ${CMAKE_COMMAND} -E copy "${web}/page/${file}" "${SKYPOP_WEB_SITE}/${file}"
        DEPENDS "${web}/page/${file}")
    list(APPEND site_files "${SKYPOP_WEB_SITE}/${file}")
endforeach()

# The letters the game shows (English, its punctuation, arrows and signs), without the hints
# that shape small text to a screen's pixels: the game's text is large, and the two fonts are
# then 14 KB in place of 50, which a first visit waits for before the game starts.
set(letters "U+0020-007E,U+00A0,U+2010-2027,U+2030-203A,U+20AC,U+2190-2195,U+2212,U+2713,U+2715,U+25B6,U+25C0")
set(dejavu /usr/share/fonts/truetype/dejavu)
foreach(pair IN ITEMS "DejaVuSans|skypop-sans" "DejaVuSans-Bold|skypop-sans-bold")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(OUTPUT "${SKYPOP_WEB_SITE}/fonts/${to}.woff2"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${SKYPOP_WEB_SITE}/fonts"
        COMMAND pyftsubset "${dejavu}/${from}.ttf" "--unicodes=${letters}" --flavor=woff2
            --no-hinting --desubroutinize
            "--output-file=${SKYPOP_WEB_SITE}/fonts/${to}.woff2"
        DEPENDS "${dejavu}/${from}.ttf")
    list(APPEND site_files "${SKYPOP_WEB_SITE}/fonts/${to}.woff2")
endforeach()

foreach(icon IN ITEMS "192|any|icon-192" "512|any|icon-512" "512|maskable|icon-maskable-512")
    string(REPLACE "|" ";" icon "${icon}")
    list(GET icon 0 size)
    list(GET icon 1 kind)
    list(GET icon 2 name)
    set(raw "${CMAKE_BINARY_DIR}/icons/${name}.rgba")
    add_custom_command(OUTPUT "${SKYPOP_WEB_SITE}/icons/${name}.png"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons"
            "${SKYPOP_WEB_SITE}/icons"
        COMMAND node "$<TARGET_FILE:skypop-icon>" ${size} ${kind} "${raw}"
        COMMAND convert -size ${size}x${size} -depth 8 "rgba:${raw}" -strip
            "${SKYPOP_WEB_SITE}/icons/${name}.png"
        DEPENDS skypop-icon)
    list(APPEND site_files "${SKYPOP_WEB_SITE}/icons/${name}.png")
endforeach()

# The service worker's version is a hash of everything it keeps.
add_custom_command(OUTPUT "${SKYPOP_WEB_SITE}/sw.js"
    COMMAND ${CMAKE_COMMAND} -DSITE=${SKYPOP_WEB_SITE} -DTEMPLATE=${web}/page/sw.js.in
        -P "${web}/ServiceWorker.cmake"
    DEPENDS ${site_files} skypop-web "${web}/page/sw.js.in" "${web}/ServiceWorker.cmake")

set(compressed index.html draw.js boot.js skypop.css manifest.webmanifest skypop.js skypop.wasm sw.js)
list(TRANSFORM compressed PREPEND "${SKYPOP_WEB_SITE}/")
list(TRANSFORM compressed APPEND ".br" OUTPUT_VARIABLE brotli_files)
# The program's files come with the target skypop-web.
add_custom_command(OUTPUT ${brotli_files}
    COMMAND node "${web}/Compress.mjs" ${compressed}
    DEPENDS ${site_files} "${SKYPOP_WEB_SITE}/sw.js" skypop-web "${web}/Compress.mjs")
add_custom_target(skypop-site ALL DEPENDS "${SKYPOP_WEB_SITE}/sw.js" ${site_files} ${brotli_files})
