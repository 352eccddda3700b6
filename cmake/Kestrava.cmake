find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Options shared by every target of the project.
add_library(kestrava_options INTERFACE)
target_compile_options(kestrava_options INTERFACE -Wall -Wextra -Werror)
target_include_directories(kestrava_options INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrava_options INTERFACE Threads::Threads)
if(KESTRAVA_SANITIZE)
    target_compile_options(kestrava_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kestrava_options INTERFACE -fsanitize=address,undefined)
endif()
if(KESTRAVA_THREAD_SANITIZE)
    target_compile_options(kestrava_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(kestrava_options INTERFACE -fsanitize=thread)
endif()
if(KESTRAVA_LIBFUZZER)
    target_compile_options(kestrava_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# kestrava_layer(<name> [DEPS targets...] [EXCLUDE files...])
# One static library per layer folder, made of every .cpp file in it but the excluded ones
# (which the folder builds into a library of their own).
function(kestrava_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    add_library(kestrava_${name} STATIC ${sources})
    target_link_libraries(kestrava_${name} PUBLIC kestrava_options ${ARG_DEPS})
endfunction()

# kestrava_tests(<name> [DEPS targets...])
# One test program per test folder, made of every .cpp file in it; each GoogleTest case
# becomes its own ctest test.
function(kestrava_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE kestrava_options kestrava_test_support ${ARG_DEPS}
        GTest::gtest GTest::gmock)
    gtest_discover_tests(test_${name}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "KESTRAVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60)
endfunction()

# kestrava_fuzz_target(<name> <source> [DEPS targets...])
# With clang and KESTRAVA_LIBFUZZER a libFuzzer target; otherwise a plain program that
# replays every file of the seed corpus fuzz/corpus/<name>, run by ctest.
function(kestrava_fuzz_target name source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(fuzz_${name} ${source})
    target_link_libraries(fuzz_${name} PRIVATE kestrava_options ${ARG_DEPS})
    if(KESTRAVA_LIBFUZZER)
        target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
        if(KESTRAVA_TESTS)
            add_test(NAME fuzz_replay_${name}
                COMMAND fuzz_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
        endif()
    endif()
endfunction()
