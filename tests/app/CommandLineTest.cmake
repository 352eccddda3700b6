# Runs the program as a person or the desktop's opener does: folders named by mistake end
# it at once with one line and a non-zero status, and a URL argument reaches the
# application after launch when its scheme is the declared one.
# -DPROGRAM=kestrava -DBUNDLE=dir -DWORK=dir
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/file "not a folder")

function(expect_refused expected)
    execute_process(COMMAND ${PROGRAM} ${ARGN} --headless
        RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
    if(status EQUAL 0)
        message(FATAL_ERROR "${ARGN}: the program ended with 0")
    endif()
    string(REGEX MATCHALL "\n" newlines "${errors}")
    list(LENGTH newlines lines)
    if(NOT lines EQUAL 1 OR NOT errors MATCHES "kestrava: ${expected}\n$")
        message(FATAL_ERROR "${ARGN}: expected one line ending in \"${expected}\", got:\n${errors}")
    endif()
endfunction()

expect_refused("the bundle folder ${WORK}/missing does not exist" --bundle ${WORK}/missing --home ${WORK}/home)
expect_refused("the bundle ${WORK}/file is not a folder" --bundle ${WORK}/file --home ${WORK}/home)
expect_refused("the home ${WORK}/file is not a folder" --bundle ${BUNDLE} --home ${WORK}/file)
expect_refused("the home folder ${WORK}/file/home cannot be made" --bundle ${BUNDLE} --home ${WORK}/file/home)
if(EXISTS ${WORK}/home)
    message(FATAL_ERROR "a refused start made its home folder")
endif()

function(expect_logged url expected)
    execute_process(
        COMMAND ${PROGRAM} --bundle ${BUNDLE} --home ${WORK}/home --headless --snapshot ${WORK}/screen.png --after 0.2
            ${url}
        RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 60)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${url}: the program ended with ${status}:\n${errors}")
    endif()
    string(FIND "${errors}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${url}: no line \"${expected}\" in:\n${errors}")
    endif()
endfunction()

expect_logged("kestrava://article/42" "the application accepted the URL of the scheme \"kestrava\"")
expect_logged("other://article/42" "refused a URL of the scheme \"other\", which the bundle does not declare")
