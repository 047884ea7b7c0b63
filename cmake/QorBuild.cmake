# Build helpers shared by every module, test and benchmark of the panel.

set(QOR_WARNING_FLAGS -Wall -Wextra -Wshadow -Wformat=2 -Wundef
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
if(QOR_WERROR)
    list(APPEND QOR_WARNING_FLAGS -Werror)
endif()

if(QOR_SANITIZE AND QOR_TSAN)
    message(FATAL_ERROR "QOR_SANITIZE and QOR_TSAN cannot be combined")
endif()
set(QOR_SANITIZER_FLAGS "")
if(QOR_SANITIZE)
    set(QOR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
elseif(QOR_TSAN)
    set(QOR_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()

# Warnings for every target of the project, sanitizers for all but the
# statically linked screenprime.
function(qor_apply_warning_flags target)
    target_compile_options(${target} PRIVATE ${QOR_WARNING_FLAGS})
endfunction()

function(qor_apply_build_flags target)
    qor_apply_warning_flags(${target})
    if(QOR_SANITIZER_FLAGS)
        target_compile_options(${target} PRIVATE ${QOR_SANITIZER_FLAGS})
        target_link_options(${target} PRIVATE ${QOR_SANITIZER_FLAGS})
    endif()
endfunction()

# Removes from the list named list_var every path at or below dir.
function(qor_drop_paths_below dir list_var)
    set(kept "")
    foreach(path IN LISTS ${list_var})
        cmake_path(IS_PREFIX dir "${path}" NORMALIZE below)
        if(NOT below)
            list(APPEND kept "${path}")
        endif()
    endforeach()
    set(${list_var} "${kept}" PARENT_SCOPE)
endfunction()

# Collects the sources and header directories below the given directories
# (or of the given file stems).
# A directory that does not exist yet contributes nothing.
function(qor_collect_sources out_sources out_includes)
    cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
    set(sources "")
    set(includes "")
    foreach(dir IN LISTS ARG_DIRS)
        set(abs "${CMAKE_SOURCE_DIR}/${dir}")
        # A directory contributes everything below it; any other entry names a
        # file pair by its stem (res/QOR/taskconf: taskconf.h and taskconf.cpp).
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            "${abs}/*.cpp" "${abs}/*.c" "${abs}/*.h" "${abs}/*.hpp")
        file(GLOB stem_files CONFIGURE_DEPENDS
            "${abs}.cpp" "${abs}.c" "${abs}.h" "${abs}.hpp")
        list(APPEND found ${stem_files})
        foreach(file IN LISTS found)
            if(file MATCHES "\\.(h|hpp)$")
                get_filename_component(header_dir "${file}" DIRECTORY)
                list(APPEND includes "${header_dir}")
            else()
                list(APPEND sources "${file}")
            endif()
        endforeach()
        if(IS_DIRECTORY "${abs}")
            list(APPEND includes "${abs}")
        endif()
    endforeach()
    # An excluded directory takes its sources and header directories with it
    # (another module builds them); an excluded file only itself.
    foreach(excluded IN LISTS ARG_EXCLUDE)
        set(abs_excluded "${CMAKE_SOURCE_DIR}/${excluded}")
        if(IS_DIRECTORY "${abs_excluded}")
            qor_drop_paths_below("${abs_excluded}" sources)
            qor_drop_paths_below("${abs_excluded}" includes)
        else()
            list(REMOVE_ITEM sources "${abs_excluded}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES includes)
    set(${out_sources} "${sources}" PARENT_SCOPE)
    set(${out_includes} "${includes}" PARENT_SCOPE)
endfunction()

# qor_add_module(<target> <dir>... [EXCLUDE <file or dir>...])
# Declares one module library from every C/C++ source below the directories.
# A module without sources yet still builds as an empty static library so
# that its target exists and the other modules can link it.
function(qor_add_module target)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    qor_collect_sources(sources includes DIRS ${ARG_UNPARSED_ARGUMENTS} EXCLUDE ${ARG_EXCLUDE})
    if(NOT sources)
        set(placeholder "${CMAKE_BINARY_DIR}/empty/${target}_empty.cpp")
        file(WRITE "${placeholder}.in" "// Module without sources yet.\nnamespace {}\n")
        configure_file("${placeholder}.in" "${placeholder}" COPYONLY)
        set(sources "${placeholder}")
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${includes})
    qor_apply_build_flags(${target})
    set_property(GLOBAL APPEND PROPERTY QOR_MODULES ${target})
endfunction()

# qor_add_module_dirs(<target> <dir>...): adds more directories (for example a
# configuration table under res/QOR) to a module declared before.
function(qor_add_module_dirs target)
    qor_collect_sources(sources includes DIRS ${ARGN})
    target_sources(${target} PRIVATE ${sources})
    target_include_directories(${target} PUBLIC ${includes})
endfunction()

# qor_add_test(<name> LABEL <label> [TIMEOUT <seconds>] SOURCES <file>... [LIBS <target>...])
# One GoogleTest binary, its cases registered with CTest under the label.
function(qor_add_test name)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    set(timeout)
    if(ARG_TIMEOUT)
        set(timeout TIMEOUT ${ARG_TIMEOUT})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    qor_apply_build_flags(${name})
    # The C++ library first: GoogleTest's references to its string members
    # must not pull into the test whichever module of the panel's archives
    # happens to hold an inline copy of them (and all that module needs).
    target_link_libraries(${name} PRIVATE stdc++ ${ARG_LIBS} qor_test_support GTest::gtest
        GTest::gmock GTest::gtest_main)
    set_property(GLOBAL APPEND PROPERTY QOR_TEST_BINARIES ${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${ARG_LABEL}" ${timeout}
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# qor_add_bench(<name> SOURCES <file>... [LIBS <target>...])
# One Google Benchmark binary; CTest runs it briefly as a smoke test. The
# target "benchmarks" builds them all (tools/bench).
function(qor_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    qor_apply_build_flags(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
    set_tests_properties(${name} PROPERTIES LABELS bench)
    set_property(GLOBAL APPEND PROPERTY QOR_BENCH_TARGETS ${name})
endfunction()

# Adds <root> and every directory below it that holds a CMakeLists.txt, so a new
# test or benchmark directory needs no edit elsewhere.
function(qor_add_subdirectories_below root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${root}/*/CMakeLists.txt")
    # <root> itself may hold one too (tests/screenprime mirrors screenprime/).
    file(GLOB own CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${root}/CMakeLists.txt")
    list(APPEND lists ${own})
    list(SORT lists)
    foreach(list_file IN LISTS lists)
        get_filename_component(dir "${list_file}" DIRECTORY)
        file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${dir}")
        add_subdirectory(${rel})
    endforeach()
endfunction()

# Installation codes of the seven user levels. The defaults are placeholders:
# set them per installation (cmake -DQOR_LEVEL_CODE_1=...). They reach the
# generator through a settings file in the build tree, never a command line.
foreach(level RANGE 1 7)
    set(QOR_LEVEL_CODE_${level} "${level}${level}${level}${level}" CACHE STRING
        "Password code of user level ${level}")
endforeach()
set(QOR_APPGEN_SETTINGS "${CMAKE_BINARY_DIR}/appgen-settings.txt")
configure_file("${CMAKE_CURRENT_LIST_DIR}/appgen-settings.in" "${QOR_APPGEN_SETTINGS}" @ONLY)

# The icons' TrueType file, from Debian's fonts-materialdesignicons-webfont.
# Without the package the generator stops the build naming it.
set(QOR_ICON_PACKAGE fonts-materialdesignicons-webfont)
execute_process(COMMAND dpkg -L ${QOR_ICON_PACKAGE} OUTPUT_VARIABLE icon_package_files
    ERROR_QUIET RESULT_VARIABLE icon_package_missing)
string(REGEX MATCH "[^\n]*/truetype/[^\n]*\\.ttf" QOR_ICON_FONT "${icon_package_files}")
if(NOT QOR_ICON_FONT)
    set(QOR_ICON_FONT
        /usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf)
endif()

# qor_add_app_library(<target> <source dir> [SHIPPED] [SHARED <dir>])
# Generates the definition tables of an application source directory (the
# shipped application with SHIPPED, else a test fixture) into the build tree
# and builds them as an object library, so that the tables link in whatever
# the order of the libraries that use them. The UI definition, skins and
# bitmaps come from <source dir>/ui; without it the definition is empty.
# SHARED names a directory of modules the sources import (the fixtures'
# shared base).
function(qor_add_app_library target source_dir)
    cmake_parse_arguments(ARG "SHIPPED" "SHARED" "" ${ARGN})
    set(src "${CMAKE_SOURCE_DIR}/${source_dir}")
    if(ARG_SHIPPED)
        set(out "${CMAKE_BINARY_DIR}/AppOut/MMI")
        set(shipped_flag --shipped)
    else()
        get_filename_component(name "${source_dir}" NAME)
        set(out "${CMAKE_BINARY_DIR}/fixtures/${name}/AppOut/MMI")
        set(shipped_flag "")
    endif()
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${src}/*.py" "${src}/*.tsv"
        "${src}/*.txt" "${src}/*.png")
    file(GLOB_RECURSE generator CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/appgen/*.py")
    set(shared_flag "")
    if(ARG_SHARED)
        set(shared_flag --shared "${CMAKE_SOURCE_DIR}/${ARG_SHARED}")
        file(GLOB shared_inputs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${ARG_SHARED}/*.py")
        list(APPEND inputs ${shared_inputs})
    endif()
    set(icon_font "")
    if(EXISTS "${QOR_ICON_FONT}")
        set(icon_font "${QOR_ICON_FONT}")
    endif()
    set(sources VMDef.cpp PersistenceDef.cpp AppVersion.cpp Lang.cpp Events.cpp LdInit.cpp
        ListTemplates.cpp modbus_config.cpp)
    set(ui_sources UIres/qorUIDef.cpp UIres/skins/ui_skins.cpp UIres/bitmaps/uiBitmaps.cpp)
    set(outputs "")
    foreach(file IN LISTS sources ITEMS VMDef.h DEVICE.h modbus_config.h appgen-report.txt)
        list(APPEND outputs "${out}/VM/${file}")
    endforeach()
    foreach(file IN LISTS ui_sources ITEMS UIres/qorUIDef.h UIres/skins/ui_skins.h
            UIres/skins/skinIds.h UIres/bitmaps/uiBitmaps.h)
        list(APPEND outputs "${out}/${file}")
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/appgen/appgen.py"
            --app "${src}" --out "${out}" ${shipped_flag} --settings "${QOR_APPGEN_SETTINGS}"
            --icon-font "${QOR_ICON_FONT}" ${shared_flag}
        DEPENDS ${inputs} ${generator} "${QOR_APPGEN_SETTINGS}" ${icon_font}
        COMMENT "Generating the application tables of ${source_dir}"
        VERBATIM)
    list(TRANSFORM sources PREPEND "${out}/VM/")
    list(TRANSFORM ui_sources PREPEND "${out}/")
    add_library(${target} OBJECT ${sources} ${ui_sources})
    target_include_directories(${target} PUBLIC "${out}/VM" "${out}"
        "${CMAKE_SOURCE_DIR}/submodules/VM" "${CMAKE_SOURCE_DIR}/submodules/VM/VM_Reduced_Heap"
        "${CMAKE_SOURCE_DIR}/submodules/Modbus")
    if(EXISTS "${src}/ui")
        # The skins point into the kit (effects, fonts, painters).
        target_link_libraries(${target} PUBLIC qor_panel_libs qor_guikit_fonts)
    else()
        # The empty definition needs the record types only.
        target_include_directories(${target} PRIVATE
            $<TARGET_PROPERTY:qor_ui,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    qor_apply_build_flags(${target})
endfunction()
