# Default accounts of the user management. The login names are not secret;
# the passwords are build settings: set them per installation
# (cmake -DQOR_DEFAULT_ADMIN_PASSWORD=...). They reach the code through a
# source file configured into the build tree, never a command line, and are
# never printed.
set(QOR_DEFAULT_ADMIN_NAME "admin" CACHE STRING "Login name of the default administrator")
set(QOR_DEFAULT_ADMIN_PASSWORD "brondl" CACHE STRING "Password of the default administrator")
set(QOR_DEFAULT_GUI_PASSWORD "#*#" CACHE STRING "Password of the built-in GUI user")
set(QOR_DEFAULT_USER_NAME "user" CACHE STRING "Login name of the default standard user")
set(QOR_DEFAULT_USER_PASSWORD "wakr" CACHE STRING "Password of the default standard user")
mark_as_advanced(QOR_DEFAULT_ADMIN_PASSWORD QOR_DEFAULT_GUI_PASSWORD QOR_DEFAULT_USER_PASSWORD)

# Texts of an account hold at most 49 characters (50 bytes with the end mark).
set(QOR_UM_TEXT_MAX_LENGTH 49)

# qor_um_c_string(<out> <setting>): the setting's value as the inside of a C
# string literal; refuses values that do not fit an account's text.
function(qor_um_c_string out setting)
    set(value "${${setting}}")
    string(LENGTH "${value}" length)
    if(length EQUAL 0 OR length GREATER QOR_UM_TEXT_MAX_LENGTH)
        message(FATAL_ERROR "${setting} must have 1 to ${QOR_UM_TEXT_MAX_LENGTH} characters")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "?" "\\?" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

qor_um_c_string(QOR_UM_ADMIN_NAME_C QOR_DEFAULT_ADMIN_NAME)
qor_um_c_string(QOR_UM_ADMIN_PASSWORD_C QOR_DEFAULT_ADMIN_PASSWORD)
qor_um_c_string(QOR_UM_GUI_PASSWORD_C QOR_DEFAULT_GUI_PASSWORD)
qor_um_c_string(QOR_UM_USER_NAME_C QOR_DEFAULT_USER_NAME)
qor_um_c_string(QOR_UM_USER_PASSWORD_C QOR_DEFAULT_USER_PASSWORD)

# The configured default accounts, part of the user management's library.
set(QOR_UM_DEFAULT_USERS_SOURCE "${CMAKE_BINARY_DIR}/res/QOR/umDefaultUsers.cpp")
configure_file("${CMAKE_SOURCE_DIR}/res/QOR/umDefaultUsers.cpp.in" "${QOR_UM_DEFAULT_USERS_SOURCE}"
    @ONLY)
target_sources(qor_users PRIVATE "${QOR_UM_DEFAULT_USERS_SOURCE}")
