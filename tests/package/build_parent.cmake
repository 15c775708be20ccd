# cmake -DSOURCE=<parent project> -DKOVLX_SOURCE=<this tree> -DBINARY=<dir> -DCXX=<compiler> -P build_parent.cmake
# Configures the parent project, builds its program (and the library it
# links) and runs it.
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
file(REMOVE_RECURSE ${BINARY})
