# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for our own targets only; third-party headers come in as system includes.
# Beyond -Wall -Wextra: a local that hides another name, a base class deleted
# through a pointer without a virtual destructor, an override that hides the
# other overloads, and C casts that say nothing about what they convert.
function(lumora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra
    $<$<COMPILE_LANGUAGE:CXX>:-Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast>)
  if(LUMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lumora_test(<name> SOURCES ... LIBS ...): a GoogleTest executable run through ctest.
# Each test runs in its own process with HOME and the XDG folders pointed at a
# fresh temporary folder (see tests/support/TestMain.cpp).
function(lumora_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  lumora_warnings(${name})
  target_compile_definitions(${name} PRIVATE LUMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# lumora_desktop_test(<name> SOURCES ... LIBS ...): a GoogleTest executable run
# as one ctest entry on a desktop of its own (scripts/with-desktop: Xvfb, the
# openbox window manager, a German locale), for what offscreen cannot show:
# real pointer and keys (RealInput), windows a window manager stacks, a
# decimal comma.
function(lumora_desktop_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lumora_test_desktop GTest::gtest GTest::gmock)
  lumora_warnings(${name})
  target_compile_definitions(${name} PRIVATE LUMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-desktop $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS desktop)
endfunction()
