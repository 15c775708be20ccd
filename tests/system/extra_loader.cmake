# Run-time loader tests. The test module lives in a directory of its own that
# only the loader test program has on its library path; the dynamic loader
# reads LD_LIBRARY_PATH at process start, hence a program of its own.
set(KOV_LMCALL_MODULE_DIR ${CMAKE_CURRENT_BINARY_DIR}/lmcall-modules)

add_library(KOVLMTST SHARED ${CMAKE_CURRENT_SOURCE_DIR}/loader/kovlmt_module.cpp)
set_target_properties(KOVLMTST PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KOV_LMCALL_MODULE_DIR})

kov_test(test_system_loader LABEL system SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/loader/loader_test.cpp
         LIBS KovLxSystemTesting ${CMAKE_DL_LIBS} ENV "LD_LIBRARY_PATH=${KOV_LMCALL_MODULE_DIR}")
target_compile_definitions(test_system_loader PRIVATE
                           KOV_LMCALL_MODULE_FILE="${KOV_LMCALL_MODULE_DIR}/libKOVLMTST.so")
add_dependencies(test_system_loader KOVLMTST)
