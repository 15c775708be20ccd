# cmake -DSOURCE=<parent project> -DKOVLX_SOURCE=<this tree> -DBINARY=<dir> -DCXX=<compiler> -P build_parent.cmake
# Configures the parent project, builds its program (and the library it
# links), runs it, and installs the parent.
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -DCMAKE_CXX_COMPILER=${CXX}
                        -DKOVLX_SOURCE=${KOVLX_SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the parent project does not configure:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target parent_host
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the parent's program does not build:\n${out}\n${err}")
endif()
execute_process(COMMAND ${BINARY}/parent_host RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the parent's program fails (${result}):\n${out}\n${err}")
endif()
message(STATUS "${out}")
# The parent's installation holds nothing of the tree.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY} --prefix ${BINARY}/prefix
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB_RECURSE installed ${BINARY}/prefix/*)
if(installed)
  message(FATAL_ERROR "the parent's installation took the tree's files:\n${installed}")
endif()
file(REMOVE_RECURSE ${BINARY})
