# tramin with a translation module: the module is built into a directory of
# its own, outside the libraries' run path, and the test program finds it
# through LD_LIBRARY_PATH (read by the loader at process start only).
set(KOV_TRAMIN_MODULE_DIR ${CMAKE_CURRENT_BINARY_DIR}/tramin-module)
add_library(KOVTRC MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tramin/kovtrc.cpp)
set_target_properties(KOVTRC PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KOV_TRAMIN_MODULE_DIR})
kov_test(test_system_tramin LABEL system SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tramin/tramin_module_test.cpp
         LIBS KovLxSystemTesting ENV "LD_LIBRARY_PATH=${KOV_TRAMIN_MODULE_DIR}")
add_dependencies(test_system_tramin KOVTRC)
