# Our own code builds with every warning as an error; library headers come in as system headers.
set(KORVALIN_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

# korvalin_module(NAME DIR [DEPS ...])
# One static library from every .cpp under DIR. A module without sources yet is an interface
# library, so the tree configures while modules are still being written.
function(korvalin_module NAME DIR)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(_src)
    add_library(${NAME} STATIC ${_src})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${NAME} PRIVATE ${KORVALIN_WARNINGS})
    target_link_libraries(${NAME} PUBLIC ${ARGN})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${NAME} INTERFACE ${ARGN})
  endif()
endfunction()

# korvalin_tests(NAME DIR [DEPS ...]): one GoogleTest program from every *_test.cpp under DIR.
function(korvalin_tests NAME DIR)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${DIR}/*_test.cpp)
  if(_src)
    add_executable(${NAME} ${_src})
    target_compile_options(${NAME} PRIVATE ${KORVALIN_WARNINGS})
    target_link_libraries(${NAME} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${NAME} PRIVATE
      KORVALIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KORVALIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()
endfunction()
include(GoogleTest)
