# Compiler options shared by every target of the project.
add_compile_options(-Wall -Wextra)
if(MOVRA_WERROR)
    add_compile_options(-Werror)
endif()

if(MOVRA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# Source files of a subsystem folder are collected so that adding a file needs no edit here.
function(movra_collect_sources out_var dir)
    file(GLOB _sources CONFIGURE_DEPENDS
        "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.h")
    set(${out_var} ${_sources} PARENT_SCOPE)
endfunction()
