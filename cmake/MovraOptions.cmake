# Compiler options shared by every target of the project.
add_compile_options(-Wall -Wextra)
if(MOVRA_WERROR)
    add_compile_options(-Werror)
endif()

if(MOVRA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# The project's libraries are static, unless the build asks for shared ones: then the test
# programs, some two hundred of them, each link their own little code against one copy of the
# program's instead of copying all of it. Our libraries name no kind, so CMake's own switch
# chooses it for all of them.
option(BUILD_SHARED_LIBS "Build the project's libraries as shared objects" OFF)

# Linking some hundred test programs against Qt dominates a build with the default linker;
# mold does the same work in a fraction of the time.
option(MOVRA_FAST_LINKER "Link with mold when it is installed" ON)
if(MOVRA_FAST_LINKER)
    find_program(MOVRA_MOLD mold)
    if(MOVRA_MOLD)
        add_link_options(-fuse-ld=mold)
    endif()
endif()

# Each library's sources compile in batches: the Qt templates and inline code a batch shares are
# parsed, instrumented and optimised once per batch instead of once per file.
option(MOVRA_UNITY "Compile the sources of each target in batches" ON)
if(MOVRA_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 12)
    # In a batch every source but the batch file counts as a header, where GCC warns of a type
    # that uses a file-local type; in one file on its own that is sound.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Qt headers make up most of the parsing of every source file; precompiled once per library
# (and once per test folder) they are parsed a few times instead of hundreds.
option(MOVRA_PCH "Precompile the common Qt and standard headers" ON)

# Precompiles the shared Qt Core and standard headers for a library's C++ sources.
function(movra_use_library_pch target)
    if(MOVRA_PCH)
        target_precompile_headers(${target} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/qt_library_pch.h>")
    endif()
endfunction()

# Source files of a subsystem folder are collected so that adding a file needs no edit here.
function(movra_collect_sources out_var dir)
    file(GLOB _sources CONFIGURE_DEPENDS
        "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.h")
    set(${out_var} ${_sources} PARENT_SCOPE)
endfunction()

# Precompiles the Qt Widgets headers for a window library's C++ sources.
function(movra_use_widgets_pch target)
    if(MOVRA_PCH)
        target_precompile_headers(${target} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/qt_widgets_pch.h>")
    endif()
endfunction()

# A window folder's library: every source below the folder, moc on, the widgets headers
# precompiled. With no source yet it is an interface library, so dependants still link.
function(movra_add_window_library target dir)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT _sources)
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARGN})
        return()
    endif()
    add_library(${target} ${_sources})
    # No export macro: the headers need none, and a program that reuses the library's
    # precompiled header must compile under the same definitions.
    set_target_properties(${target} PROPERTIES AUTOMOC ON DEFINE_SYMBOL "")
    movra_use_widgets_pch(${target})
    # Every folder holding a header is on the include path, so a header is included by its name
    # wherever it sits below the folder.
    set(_include_dirs ${dir})
    foreach(_source ${_sources})
        if(_source MATCHES "\\.h$")
            get_filename_component(_header_dir ${_source} DIRECTORY)
            list(APPEND _include_dirs ${_header_dir})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES _include_dirs)
    target_include_directories(${target} PUBLIC ${_include_dirs})
    target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# Compiles the themes (":/themes/<name>.qss") and icons (":/icons/<name>.svg") into a target.
function(movra_add_window_resources target)
    file(GLOB _themes CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/themes/*.qss")
    file(GLOB _icons CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resources/icons/*.svg")
    if(_themes)
        qt_add_resources(${target} movra_themes PREFIX "/themes"
            BASE "${PROJECT_SOURCE_DIR}/resources/themes" FILES ${_themes})
    endif()
    if(_icons)
        qt_add_resources(${target} movra_icons PREFIX "/icons"
            BASE "${PROJECT_SOURCE_DIR}/resources/icons" FILES ${_icons})
    endif()
endfunction()
