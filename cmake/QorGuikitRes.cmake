# Fonts and bitmaps of the GUI kit, generated at build time by tools/appgen
# into the build tree (never committed).

set(QOR_PYTHON /usr/bin/python3)   # Debian's Python with python3-pil
set(QOR_APPGEN ${CMAKE_SOURCE_DIR}/tools/appgen/appgen.py)
set(QOR_APPGEN_SOURCES ${QOR_APPGEN} ${CMAKE_SOURCE_DIR}/tools/appgen/fonts.py
    ${CMAKE_SOURCE_DIR}/tools/appgen/bitmaps.py)
set(QOR_LATO_FONT /usr/share/fonts/truetype/lato/Lato-Regular.ttf)
set(QOR_FONT_DIR ${CMAKE_BINARY_DIR}/AppOut/MMI/UIres/fonts)

set(font_outputs ${QOR_FONT_DIR}/GUI_FontLato.h)
foreach(size 14 18 24)
    list(APPEND font_outputs ${QOR_FONT_DIR}/GUI_FontLato_REGULAR_${size}px.cpp)
endforeach()
# The generator stops with a message naming the font package when the font is missing.
add_custom_command(OUTPUT ${font_outputs}
    COMMAND ${QOR_PYTHON} ${QOR_APPGEN} --mode fonts --font ${QOR_LATO_FONT} --out ${QOR_FONT_DIR}
    DEPENDS ${QOR_APPGEN_SOURCES}
    COMMENT "Generating the kit's Lato fonts"
    VERBATIM)
add_library(qor_guikit_fonts STATIC ${font_outputs})
target_include_directories(qor_guikit_fonts PUBLIC ${QOR_FONT_DIR})
target_link_libraries(qor_guikit_fonts PUBLIC qor_guikit)
qor_apply_build_flags(qor_guikit_fonts)

# qor_guikit_add_bitmaps(<target> NAME <stem> IMAGES <png>... [STREAMED])
# A library of GUI_BITMAP sources generated from PNG images; its header is <stem>.h.
function(qor_guikit_add_bitmaps target)
    cmake_parse_arguments(ARG "STREAMED" "NAME" "IMAGES" ${ARGN})
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(extra "")
    if(ARG_STREAMED)
        set(extra --streamed)
    endif()
    add_custom_command(OUTPUT ${out_dir}/${ARG_NAME}.cpp ${out_dir}/${ARG_NAME}.h
        COMMAND ${QOR_PYTHON} ${QOR_APPGEN} --mode bitmaps --out ${out_dir} --name ${ARG_NAME} ${extra}
                ${ARG_IMAGES}
        DEPENDS ${QOR_APPGEN_SOURCES} ${ARG_IMAGES}
        COMMENT "Generating bitmaps ${ARG_NAME}"
        VERBATIM)
    add_library(${target} STATIC ${out_dir}/${ARG_NAME}.cpp ${out_dir}/${ARG_NAME}.h)
    target_include_directories(${target} PUBLIC ${out_dir})
    target_link_libraries(${target} PUBLIC qor_guikit)
    qor_apply_build_flags(${target})
endfunction()

# The kit's test port and the test images' bitmaps serve the kit tests, the
# benchmark and the demo program, so both trees declare them.
if(QOR_BUILD_TESTS)
    set(port_dir ${CMAKE_SOURCE_DIR}/tests/submodules/guikit/GUI/support)
    add_library(qor_guikit_testport STATIC ${port_dir}/GUITestPort.cpp ${port_dir}/GUITestPort.h
        ${port_dir}/GUIImage.cpp ${port_dir}/GUIImage.h)
    target_include_directories(qor_guikit_testport PUBLIC ${port_dir})
    target_link_libraries(qor_guikit_testport PUBLIC qor_guikit PNG::PNG)
    qor_apply_build_flags(qor_guikit_testport)

    set(image_dir ${CMAKE_SOURCE_DIR}/tests/submodules/guikit/GUI/images)
    qor_guikit_add_bitmaps(qor_guikit_test_bitmaps NAME GUITestBitmaps STREAMED
        IMAGES ${image_dir}/badge.png ${image_dir}/fan.png ${image_dir}/stripes.png)
endif()
